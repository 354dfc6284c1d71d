// Start-up of the desktop program against Debian's Chromium in app mode, on the same page, in one run.
//
// Both talk to 127.0.0.1:8787, where a byte-for-byte relay in front of a development server notes
// when each request line arrives; that way neither side is timed by itself. For each program:
//   - signed out: process start to its first API request;
//   - signed in (a token already stored in its profile): process start to GET /v1/me.
// Runs alternate between the two programs; medians of the warm runs are printed with their ratio.
//
//   node_modules/.bin/tsx bench/shell/startup.ts <dovrel-work> <dovrel-work-probe>   (needs DISPLAY)
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from '@playwright/test';
import { DEMO_EMAIL, demoPassword } from '../../devserver/src/store/seed.ts';

const [program, probe] = process.argv.slice(2);
if (!program || !probe || !process.env.DISPLAY) {
  console.error('usage: DISPLAY=... tsx bench/shell/startup.ts <dovrel-work> <dovrel-work-probe>');
  process.exit(2);
}
const RUNS = Number(process.env.STARTUP_RUNS ?? 7);
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const PORT = 8787;
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const work = mkdtempSync(path.join(tmpdir(), 'dovrel-startup-'));
const children = new Set<ChildProcess>();

// ---- the relay: every request line that passes is noted with its arrival time
type Seen = { at: number; line: string };
let seen: Seen[] = [];
function relay(target: number): Promise<net.Server> {
  const server = net.createServer((client) => {
    const upstream = net.connect(target, '127.0.0.1');
    client.on('data', (chunk) => {
      const at = Date.now();
      for (const m of chunk.toString('latin1').matchAll(/^(GET|POST|PUT|PATCH|DELETE|OPTIONS) (\S+) HTTP/gm)) seen.push({ at, line: `${m[1]} ${m[2]}` });
      upstream.write(chunk);
    });
    upstream.on('data', (chunk) => client.write(chunk));
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on('close', end).on('error', end);
    upstream.on('close', end).on('error', end);
  });
  return new Promise((resolve, reject) => server.once('error', reject).listen(PORT, '127.0.0.1', () => resolve(server)));
}

function startServer(): Promise<{ child: ChildProcess; port: number }> {
  const child = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo'], {
    cwd: root, stdio: ['ignore', 'pipe', 'inherit'], detached: true,
  });
  children.add(child);
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout!.on('data', (d) => {
      out += d;
      const m = out.match(/listening on http:\/\/127\.0\.0\.1:(\d+)/);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.once('exit', () => reject(new Error(`development server ended: ${out}`)));
  });
}

// The program alone is asked first, so its engine processes can write what they hold before they go.
function stop(child: ChildProcess): Promise<void> {
  return new Promise<void>((resolve) => {
    if (child.exitCode !== null || child.signalCode) return resolve();
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
    setTimeout(() => { try { process.kill(-child.pid!, 'SIGKILL'); } catch { /* gone */ } }, 3000).unref();
  }).then(() => {
    try { process.kill(-child.pid!, 'SIGTERM'); } catch { /* the group is gone */ }
    children.delete(child);
  });
}

async function waitFor<T>(what: string, check: () => T | undefined, ms = 60_000): Promise<T> {
  const until = Date.now() + ms;
  for (;;) {
    const v = check();
    if (v !== undefined) return v;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; requests seen: ${seen.map((x) => x.line).join(', ') || 'none'}`);
    await new Promise((r) => setTimeout(r, 2));
  }
}

const isApi = (s: Seen) => / \/v1\//.test(s.line);
const isMe = (s: Seen) => /^GET \/v1\/me(\?|$)/.test(s.line);

// ---- the two programs, each with a profile of its own
const desktopHome = (signedIn: boolean) => path.join(work, signedIn ? 'desktop-in' : 'desktop-out');
const chromiumProfile = (signedIn: boolean) => path.join(work, signedIn ? 'chromium-in' : 'chromium-out');
const chromiumArgs = (signedIn: boolean) => [
  `--user-data-dir=${chromiumProfile(signedIn)}`, `--app=http://127.0.0.1:${PORT}/`,
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--password-store=basic',
];
const desktopEnv = (signedIn: boolean) => {
  const home = desktopHome(signedIn);
  return { ...process.env, XDG_DATA_HOME: `${home}/data`, XDG_CACHE_HOME: `${home}/cache`, XDG_CONFIG_HOME: `${home}/config`, GTK_A11Y: 'none', NO_AT_BRIDGE: '1' };
};

function launch(kind: 'desktop' | 'chromium', signedIn: boolean): ChildProcess {
  const child = kind === 'desktop'
    ? spawn(program, [], { env: desktopEnv(signedIn), stdio: ['ignore', 'ignore', process.env.STARTUP_DEBUG ? 'inherit' : 'ignore'], detached: true })
    : spawn(CHROMIUM, chromiumArgs(signedIn), { stdio: 'ignore', detached: true });
  children.add(child);
  return child;
}

async function prepareDesktop(token: string | null): Promise<void> {
  // The probe build of the same program stores the token in the page's own storage, then leaves.
  const child = spawn(probe, [], { env: desktopEnv(token !== null), stdio: ['pipe', 'pipe', 'ignore'], detached: true });
  children.add(child);
  let out = '';
  child.stdout!.on('data', (d) => { out += d; });
  await waitFor('the probe page', () => (out.includes('LOADED') ? true : undefined));
  // Signed in as a person would be: the server chosen at sign-in is stored with the token.
  const script = token
    ? `localStorage.setItem('dovrel.server', 'http://127.0.0.1:${PORT}'); localStorage.setItem('dovrel.token', ${JSON.stringify(token)}); return 1`
    : 'return 1';
  child.stdin!.write(`1 ${script}\n`);
  await waitFor('the probe answer', () => (out.includes('RESULT 1') ? true : undefined));
  await new Promise((r) => setTimeout(r, 5000)); // the engine writes local storage to disk a few seconds later
  await stop(child);
}

async function prepareChromium(token: string | null): Promise<void> {
  const context = await chromium.launchPersistentContext(chromiumProfile(token !== null), {
    executablePath: CHROMIUM, headless: false,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`http://127.0.0.1:${PORT}/`);
  if (token) await page.evaluate((t) => localStorage.setItem('dovrel.token', t), token);
  await page.waitForTimeout(500);
  await context.close();
}

async function once(kind: 'desktop' | 'chromium', signedIn: boolean): Promise<number> {
  seen = [];
  const started = Date.now();
  const child = launch(kind, signedIn);
  try {
    const hit = await waitFor(`${kind} ${signedIn ? 'GET /v1/me' : 'first API request'}`, () => seen.find(signedIn ? isMe : isApi));
    return hit.at - started;
  } finally {
    await stop(child);
    await new Promise((r) => setTimeout(r, 300));
  }
}

const median = (xs: number[]) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

async function main(): Promise<void> {
  const server = await startServer();
  const proxy = await relay(server.port);
  try {
    const res = await fetch(`http://127.0.0.1:${PORT}/v1/auth/sign-in`, {
      method: 'POST', headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ email: DEMO_EMAIL, password: demoPassword() }),
    });
    const { token } = (await res.json()) as { token: string };
    if (!token) throw new Error('the demo account could not sign in');
    await prepareDesktop(null);
    await prepareDesktop(token);
    await prepareChromium(null);
    await prepareChromium(token);

    for (const signedIn of [false, true]) {
      const what = signedIn ? 'signed in, start to GET /v1/me' : 'signed out, start to the first API request';
      const figures = { desktop: [] as number[], chromium: [] as number[] };
      await once('desktop', signedIn); // warm-up, not counted
      await once('chromium', signedIn);
      for (let i = 0; i < RUNS; i++) {
        figures.desktop.push(await once('desktop', signedIn));
        figures.chromium.push(await once('chromium', signedIn));
      }
      const d = median(figures.desktop), c = median(figures.chromium);
      console.log(`  ${what} (ms, ${RUNS} runs each, alternating):`);
      console.log(`    desktop program   ${figures.desktop.join(' ')}   median ${d}`);
      console.log(`    Chromium app mode ${figures.chromium.join(' ')}   median ${c}`);
      console.log(`    desktop / Chromium: ${(d / c).toFixed(2)}${signedIn ? '  (goal: at most 1.00)' : ''}`);
    }
  } finally {
    proxy.close();
    for (const c of [...children]) await stop(c);
    rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (err) => { console.error(`startup bench: ${(err as Error).message}`); for (const c of children) { try { process.kill(-c.pid!, 'SIGKILL'); } catch { /* gone */ } } process.exit(1); });
