import { useEffect, useState } from 'react';

type ServerState = { kind: 'checking' } | { kind: 'ok'; version: string } | { kind: 'down'; message: string };

// Until the sign-in screen and the app frame land, the page shows the product and whether its server answers.
export function App() {
  const [server, setServer] = useState<ServerState>({ kind: 'checking' });
  useEffect(() => {
    let live = true;
    const base = '__DOVREL_HOST__' in window ? 'http://127.0.0.1:8787' : '';
    fetch(`${base}/v1/info`)
      .then((r) => r.json())
      .then((info: { version?: string }) => live && setServer({ kind: 'ok', version: String(info.version ?? '') }))
      .catch(() => live && setServer({ kind: 'down', message: 'Could not reach the server. Check that it is running and try again.' }));
    return () => {
      live = false;
    };
  }, []);
  return (
    <main className="splash">
      <h1>Dovrel Dore</h1>
      <p className="muted">
        {server.kind === 'checking' && 'Connecting…'}
        {server.kind === 'ok' && `Server ${server.version}`}
        {server.kind === 'down' && server.message}
      </p>
    </main>
  );
}
