import { MoreHorizontal } from 'lucide-react';
import { useState } from 'react';
import { api } from '../api/catalogue.ts';
import { useNow } from '../clock/use-now.ts';
import { relativeTime } from '../format/index.ts';
import { serverAddress } from '../http/request.ts';
import { prefs } from '../prefs/preferences.ts';
import { Menu } from '../ui/Menu';
import { CopyButton } from './CopyButton';
import { ListStateRows, PageHead, Section } from './PageHead';
import type { ApiTokenRecord, MadeToken } from './records.ts';
import { tokenEnd } from './time-texts.ts';
import { MadeTokenDialog, MakeTokenDialog, RemoveTokenDialog } from './TokenDialogs';
import { mcpSnippet, sdkSnippet, tokenMay, tokenShown } from './token-texts.ts';
import { useLoad } from './use-load.ts';

function Snippet({ title, text }: { title: string; text: string }) {
  return (
    <figure className="snippet">
      <figcaption>
        <span>{title}</span>
        <CopyButton text={text} className="btn sm ghost" />
      </figcaption>
      <pre>
        <code>{text}</code>
      </pre>
    </figure>
  );
}

function TokenMenu({ token, onRemove }: { token: ApiTokenRecord; onRemove: () => void }) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return (
    <>
      <button
        type="button"
        className="icon-btn"
        aria-label={`More for ${token.name}`}
        aria-haspopup="menu"
        onClick={(e) => setAnchor(anchor ? null : e.currentTarget)}
      >
        <MoreHorizontal size={16} aria-hidden />
      </button>
      {anchor && (
        <Menu anchor={anchor} label={token.name} onClose={() => setAnchor(null)} entries={[{ label: 'Remove', danger: true, run: onRemove }]} />
      )}
    </>
  );
}

export function ApiPage() {
  const now = useNow(60_000);
  const list = useLoad(async () => {
    const answer = (await api.apiTokens()) as unknown as { tokens?: ApiTokenRecord[] };
    return answer.tokens ?? [];
  }, 'Could not read your tokens.');
  const [making, setMaking] = useState(false);
  const [made, setMade] = useState<MadeToken | null>(null);
  const [removing, setRemoving] = useState<ApiTokenRecord | null>(null);
  const address = serverAddress() || location.origin;
  const tokens = list.data ?? [];

  return (
    <div className="acct-page">
      <PageHead
        title="API and MCP"
        count={list.data ? tokens.length : null}
        error={list.error}
        actions={
          <button type="button" className="btn pri" onClick={() => setMaking(true)}>
            Make a token
          </button>
        }
      />
      <Section
        title="API tokens"
        about="each signs in as you, to what you may open"
        foot="A token is shown once. One that only reads is refused for anything that changes something."
      >
        <table className="acct-table" aria-label="API tokens">
          <thead>
            <tr>
              <th>Token</th>
              <th>May</th>
              <th>Last used</th>
              <th>Ends</th>
              <th aria-label="Actions" />
            </tr>
          </thead>
          <tbody>
            <ListStateRows list={list} count={tokens.length} columns={5} reading="Reading your tokens" empty="No tokens yet. Make one for your agent’s MCP server, a script or the SDK." />
            {tokens.map((t) => (
              <tr key={t.id}>
                <td>
                  <div className="acct-name">{t.name}</div>
                  <code className="acct-hint-code">{tokenShown(t)}</code>
                </td>
                <td>{tokenMay(t.read_only)}</td>
                <td className="acct-when">{t.last_used_at ? relativeTime(t.last_used_at, now) : 'not used yet'}</td>
                <td className="acct-when">{tokenEnd(t.expires_at, now)}</td>
                <td className="acct-row-end">
                  <TokenMenu token={t} onRemove={() => setRemoving(t)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </Section>
      <Section title="Use it">
        <div className="snippets">
          <Snippet title="Your agent, with the MCP server" text={mcpSnippet(address, prefs.lastProject())} />
          <Snippet title="Your code, with the SDK" text={sdkSnippet(address)} />
        </div>
      </Section>
      {making && (
        <MakeTokenDialog
          onClose={() => setMaking(false)}
          onMade={(m) => {
            setMaking(false);
            setMade(m);
            list.reload();
          }}
        />
      )}
      {made && <MadeTokenDialog made={made} onClose={() => setMade(null)} />}
      {removing && <RemoveTokenDialog token={removing} onClose={() => setRemoving(null)} onRemoved={list.reload} />}
    </div>
  );
}
