// The agent's use of the owner's browser: whose browser, its panel, the last picture and the record.
import { useEffect, useState } from 'react';
import { api } from '../../../../core/api/catalogue.ts';
import type { BrowserRecord } from '../../fold/types.ts';
import { browserHead, browserNote, readConnected, type ConnectedBrowsers } from '../rules/browser.ts';

const EVERY_MS = 15_000;

export function BrowserTab({ browser, mine, ownerName }: { browser: BrowserRecord | null; mine: boolean; ownerName: string }) {
  const [connected, setConnected] = useState<ConnectedBrowsers>(null);
  useEffect(() => {
    if (!mine) return;
    let live = true;
    const read = () =>
      void Promise.all([api.me(), api.browsersConnected()]).then(
        ([, answer]) => live && setConnected(readConnected(answer)),
        () => live && setConnected([]),
      );
    read();
    const timer = window.setInterval(read, EVERY_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [mine]);
  const head = browserHead(mine, ownerName, connected, browser?.inUse ?? false);
  return (
    <div className="sp-browser">
      <div className="sp-browser-head">
        <strong>{head.name}</strong>
        <span className="muted">{head.line}</span>
        {head.pill && <span className={`pill ${head.pill.tone} sm`}>{head.pill.label}</span>}
      </div>
      {browser?.picture && (
        <figure className="sp-shot">
          <img src={browser.picture} alt={browser.site ? `The page at ${browser.site}` : 'The last picture the agent kept'} />
          {browser.site && <figcaption className="muted">{browser.site}</figcaption>}
        </figure>
      )}
      <h4 className="sp-sub">This session, in the browser</h4>
      <ul className="sp-browser-lines">
        {(browser?.lines ?? []).map((line, i) => (
          <li key={i}>
            {line.dot && <span className={`dot ${line.dot}`} aria-hidden />}
            <strong>{line.bold}</strong> {line.rest}
          </li>
        ))}
      </ul>
      <p className="muted sp-note">{browserNote(mine, ownerName)}</p>
    </div>
  );
}
