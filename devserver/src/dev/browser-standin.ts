// A stand-in for the browser extension, for trying browser connect by hand and in tests: it asks the
// server for a connection, prints the connect address and the code its panel would show, and waits
// until the request is approved (exit 0) or runs out (exit 1).
//
//   node_modules/.bin/tsx devserver/src/dev/browser-standin.ts [--server URL] [--name NAME] [--client URL]
//
// --client is the address that serves the web client, when it is not the server itself.

function option(argv: string[], name: string): string | undefined {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : argv.find((a) => a.startsWith(`${name}=`))?.slice(name.length + 1);
}

async function main(): Promise<number> {
  const argv = process.argv.slice(2);
  const server = (option(argv, '--server') ?? process.env.DOVREL_SERVER ?? 'http://127.0.0.1:8787').replace(/\/+$/, '');
  const client = (option(argv, '--client') ?? server).replace(/\/+$/, '');
  const name = option(argv, '--name') ?? 'Chromium on this machine';
  const res = await fetch(`${server}/v1/browsers/requests`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name }) });
  if (!res.ok) {
    process.stderr.write(`browser-standin: the server refused the request (${res.status}).\n`);
    return 2;
  }
  const made = (await res.json()) as { key: string; code: string; expires_at: string };
  process.stdout.write(`Connect address: ${client}/connect?code=${encodeURIComponent(made.key)}\n`);
  process.stdout.write(`Code in the panel: ${made.code}\n`);
  for (;;) {
    await new Promise((r) => setTimeout(r, 500));
    const state = await fetch(`${server}/v1/browsers/requests/${encodeURIComponent(made.key)}/state`)
      .then((r) => r.json() as Promise<{ state: string }>)
      .catch(() => ({ state: 'waiting' }));
    if (state.state === 'connected') {
      process.stdout.write('Connected.\n');
      return 0;
    }
    if (state.state === 'expired') {
      process.stdout.write('The request ran out.\n');
      return 1;
    }
  }
}

main().then((code) => process.exit(code), (err) => {
  process.stderr.write(`browser-standin: ${err instanceof Error ? err.message : String(err)}\n`);
  process.exit(2);
});
