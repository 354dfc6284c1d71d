// The panel beside a session's conversation: chips for branch, machine and environment, the tabs
// Changes, Terminal, Browser and Checks, and the facts below Changes and Terminal.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useNow } from '../../../../core/clock/use-now.ts';
import { firstName } from '../../../../core/format/index.ts';
import { ErrorBoundary } from '../../../../core/ui/ErrorBoundary.tsx';
import type { FoldState } from '../../fold/index.ts';
import type { SessionRecord } from '../../model/types.ts';
import { branchChip, environmentChip, firstTab, machineChip, sideTabs, type SideTab } from '../rules/panel.ts';
import { sideFacts } from '../rules/facts.ts';
import { NO_COMMANDS, terminalView } from '../rules/terminal.ts';
import { useMayApprove, useProjectSecrets, useWatchDetail } from '../use-side-data.ts';
import { BrowserTab } from './BrowserTab.tsx';
import { ChangesTab } from './ChangesTab.tsx';
import { ChecksTab } from './ChecksTab.tsx';
import { SessionDetails } from './SessionDetails.tsx';
import { TerminalList } from './TerminalView.tsx';
import '../../../../assets/styles/side-watch.css';

interface Props {
  session: SessionRecord;
  fold: FoldState;
  projectId: string;
  projectKey: string;
  slug: string;
  meId: string;
  /** Raised by "Show log": the Terminal tab opens. */
  showLog: number;
}

/** Whether an ask tied to no step is open: the last command then waits for it. */
function standAloneAskOpen(fold: FoldState): boolean {
  for (let i = fold.items.length - 1; i >= 0; i--) {
    const item = fold.items[i];
    if (item.type !== 'agent') continue;
    return item.parts.some((p) => p.kind === 'ask' && p.ask.answer === undefined);
  }
  return false;
}

export function SidePanel(props: Props) {
  return (
    <ErrorBoundary resetKey={props.session.id} fallback={({ retry }) => <aside className="sp"><p className="sp-empty">Could not show this. <button type="button" className="btn sm" onClick={retry}>Try again</button></p></aside>}>
      <Panel {...props} />
    </ErrorBoundary>
  );
}

function Panel({ session, fold, projectId, projectKey, slug, meId, showLog }: Props) {
  const now = useNow(30_000);
  const detail = useWatchDetail(session, fold);
  const secrets = useProjectSecrets(projectId, session.id);
  const asking = fold.secrets.some((s) => s.state === 'asking');
  const mayApprove = useMayApprove(session.id, asking);
  const [tab, setTab] = useState<SideTab | null>(null);
  const [details, setDetails] = useState<HTMLElement | null>(null);
  const tabRefs = useRef(new Map<SideTab, HTMLButtonElement>());

  useEffect(() => {
    if (showLog > 0) setTab('terminal');
  }, [showLog]);

  const askOpen = standAloneAskOpen(fold);
  const commands = useMemo(() => terminalView(fold.commands, askOpen), [fold.commands, fold.version, askOpen]); // eslint-disable-line react-hooks/exhaustive-deps
  const lastTwo = useMemo(() => terminalView(fold.commands.slice(-2), askOpen && fold.commands.length > 0, 6), [fold.commands, fold.version, askOpen]); // eslint-disable-line react-hooks/exhaustive-deps
  const tabs = sideTabs(fold.changes, fold.commands, fold.browser, detail?.checks ?? null);
  const shown = tabs.find((t) => t.id === (tab ?? firstTab(fold.browser)) && !t.disabled)?.id ?? 'changes';
  const mine = session.owner.id === meId;
  const branch = branchChip(session);
  const machine = machineChip(session.machine);
  const env = environmentChip(session.environment, fold.secrets, mayApprove);

  const onTabKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'ArrowRight' && e.key !== 'ArrowLeft') return;
    const open = tabs.filter((t) => !t.disabled);
    const at = open.findIndex((t) => t.id === shown);
    const next = open[(at + (e.key === 'ArrowRight' ? 1 : open.length - 1)) % open.length];
    setTab(next.id);
    tabRefs.current.get(next.id)?.focus();
    e.preventDefault();
  };

  return (
    <aside className="sp" aria-label="Session side panel">
      <div className="sp-chips">
        <span className={`chip sp-branch${branch.tone ? ` ${branch.tone}` : ''}`} data-tip={branch.tip ?? undefined}>
          {branch.label}
        </span>
        <span className={`chip${machine.tone ? ` ${machine.tone}` : ''}`}>
          {machine.label}
          {machine.offline && <span className="muted"> offline</span>}
        </span>
        <button type="button" className="chip sp-env" aria-haspopup="dialog" onClick={(e) => setDetails(details ? null : e.currentTarget)}>
          {env.label}
        </button>
        {env.waits && <span className="chip warn">{env.waits}</span>}
      </div>
      <div className="sp-tabs" role="tablist" aria-label="Side panel" onKeyDown={onTabKey}>
        {tabs.map((t) => (
          <button
            key={t.id}
            ref={(el) => {
              if (el) tabRefs.current.set(t.id, el);
            }}
            type="button"
            role="tab"
            id={`sp-tab-${t.id}`}
            aria-selected={t.id === shown}
            aria-controls="sp-body"
            tabIndex={t.id === shown ? 0 : -1}
            disabled={t.disabled}
            data-tip={t.tip ?? undefined}
            className={`sp-tab${t.id === shown ? ' on' : ''}`}
            onClick={() => setTab(t.id)}
          >
            {t.label}
            {t.count !== null && t.count > 0 && <span className="sp-count">{t.count}</span>}
          </button>
        ))}
      </div>
      <div className="sp-body" id="sp-body" role="tabpanel" aria-labelledby={`sp-tab-${shown}`}>
        {shown === 'changes' && <ChangesTab changes={fold.changes} lastCommands={lastTwo} />}
        {shown === 'terminal' && <TerminalList commands={commands} empty={NO_COMMANDS} />}
        {shown === 'browser' && <BrowserTab browser={fold.browser} mine={mine} ownerName={session.owner.display_name} />}
        {shown === 'checks' && <ChecksTab sessionId={session.id} detail={detail} mine={mine} ownerFirst={firstName(session.owner.display_name)} machineName={session.machine?.name ?? null} />}
        {(shown === 'changes' || shown === 'terminal') && (
          <dl className="sp-facts sp-foot-facts">
            {sideFacts(session, fold.settings, secrets, meId, now).map((f) => (
              <div key={f.label} className="sp-fact">
                <dt>{f.label}</dt>
                <dd>{f.value}</dd>
              </div>
            ))}
          </dl>
        )}
      </div>
      {details && (
        <SessionDetails
          anchor={details}
          session={session}
          meId={meId}
          secrets={secrets}
          requests={fold.secrets}
          mayApprove={mayApprove}
          slug={slug}
          projectKey={projectKey}
          onClose={() => setDetails(null)}
        />
      )}
    </aside>
  );
}
