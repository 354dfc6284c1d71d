// A/B of two builds of the probe program, signed in: process start to the moment the page starts
// GET /v1/me, and the same from the page's navigation start. Alternating runs, medians.
//   DISPLAY=... tsx bench/shell/ab-me.ts <probe A> <probe B>
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { DEMO_EMAIL, demoPassword } from '../../devserver/src/store/seed.ts';

const probes = process.argv.slice(2);
const RUNS = Number(process.env.AB_RUNS ?? 9);
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const work = mkdtempSync(path.join(tmpdir(), 'dovrel-ab-'));
const children = new Set<ChildProcess>();

function env(i: number) {
  const home = path.join(work, `p${i}`);
  return { ...process.env, XDG_DATA_HOME: `${home}/data`, XDG_CACHE_HOME: `${home}/cache`, XDG_CONFIG_HOME: `${home}/config`, GTK_A11Y: 'none', NO_AT_BRIDGE: '1' };
}
function probe(i: number) {
  const child = spawn(probes[i], [], { env: env(i), stdio: ['pipe', 'pipe', 'ignore'], detached: true });
  children.add(child);
  let out = '';
  child.stdout!.on('data', (d) => { out += d; });
  return { child, out: () => out };
}
async function until<T>(f: () => T | undefined, ms = 60000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) { const v = f(); if (v !== undefined) return v; if (Date.now() > end) throw new Error('timed out'); await new Promise((r) => setTimeout(r, 5)); }
}
function stop(c: ChildProcess) {
  return new Promise<void>((resolve) => {
    if (c.exitCode !== null) return resolve();
    c.once('exit', () => resolve());
    c.kill('SIGTERM');
    setTimeout(() => { try { process.kill(-c.pid!, 'SIGKILL'); } catch { /* gone */ } }, 3000).unref();
  }).then(() => { try { process.kill(-c.pid!, 'SIGTERM'); } catch { /* gone */ } children.delete(c); });
}
async function ask(p: ReturnType<typeof probe>, id: number, body: string): Promise<string> {
  p.child.stdin!.write(`${id} ${body}\n`);
  return until(() => p.out().match(new RegExp(`^RESULT ${id} (.*)$`, 'm'))?.[1]);
}
const median = (xs: number[]) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

async function main() {
  const server = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo'], { cwd: root, stdio: ['ignore', 'pipe', 'inherit'], detached: true });
  children.add(server);
  let log = '';
  server.stdout!.on('data', (d) => { log += d; });
  const port = Number(await until(() => log.match(/listening on http:\/\/127\.0\.0\.1:(\d+)/)?.[1]));
  const res = await fetch(`http://127.0.0.1:${port}/v1/auth/sign-in`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ email: DEMO_EMAIL, password: demoPassword() }) });
  const { token } = (await res.json()) as { token: string };
  for (let i = 0; i < probes.length; i++) {
    const p = probe(i);
    await until(() => (p.out().includes('LOADED') ? true : undefined));
    await ask(p, 1, `localStorage.setItem('dovrel.server', 'http://127.0.0.1:${port}'); localStorage.setItem('dovrel.token', ${JSON.stringify(token)}); return 1`);
    await new Promise((r) => setTimeout(r, 5000));
    await stop(p.child);
  }
  const figures = probes.map(() => ({ fromStart: [] as number[], fromNav: [] as number[] }));
  for (let run = -1; run < RUNS; run++) {
    for (let i = 0; i < probes.length; i++) {
      const started = Date.now();
      const p = probe(i);
      await until(() => (p.out().includes('LOADED') ? true : undefined));
      const r = await ask(p, 2, `for (let i = 0; i < 200; i++) { const e = performance.getEntriesByType('resource').find((x) => x.name.endsWith('/v1/me')); if (e) return [Math.round(performance.timeOrigin + e.startTime), Math.round(e.startTime)]; await new Promise((r) => setTimeout(r, 20)); } return null`);
      const [at, nav] = JSON.parse(r) as [number, number];
      if (run >= 0) { figures[i].fromStart.push(at - started); figures[i].fromNav.push(nav); }
      await stop(p.child);
      await new Promise((r) => setTimeout(r, 300));
    }
  }
  probes.forEach((p, i) => {
    console.log(`${path.basename(path.dirname(p))}: start to GET /v1/me ${figures[i].fromStart.join(' ')} median ${median(figures[i].fromStart)}; navigation start to it ${figures[i].fromNav.join(' ')} median ${median(figures[i].fromNav)}`);
  });
}
main().then(async () => { for (const c of [...children]) await stop(c); rmSync(work, { recursive: true, force: true }); process.exit(0); },
  async (e) => { console.error(e); for (const c of [...children]) await stop(c); process.exit(1); });
