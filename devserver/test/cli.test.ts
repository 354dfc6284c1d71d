import { afterEach, describe, expect, it } from 'vitest';
import { startCli, type CliServer } from './cli-process.ts';

const running: CliServer[] = [];
afterEach(async () => {
  await Promise.all(running.splice(0).map((server) => server.stop()));
});

async function start(args: string[]): Promise<CliServer> {
  const server = await startCli(args);
  running.push(server);
  return server;
}

async function askForCode(base: string, email: string): Promise<{ code: string; link: string }> {
  const res = await fetch(`${base}/v1/auth/email`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email }),
  });
  expect(res.status).toBe(204);
  const outbox = (await (await fetch(`${base}/dev/outbox`)).json()) as { to: string; code: string; link: string }[];
  return outbox.filter((m) => m.to === email).at(-1)!;
}

describe('the command line', () => {
  it('prints each sent mail’s code and link with --print-mail, and the code signs in', async () => {
    const server = await start(['--seed', 'demo', '--print-mail']);
    const mail = await askForCode(server.url, 'demo@dovrel.test');
    await server.waitForLine(/^Mail to demo@dovrel\.test: /);
    await server.waitForLine(new RegExp(`^  code ${mail.code}$`));
    const linkLine = await server.waitForLine(/^  link /);
    expect(linkLine.trim()).toBe(`link ${mail.link}`);

    const signIn = await fetch(`${server.url}/v1/auth/code`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'demo@dovrel.test', code: mail.code }),
    });
    expect(signIn.status).toBe(200);
  }, 90_000);

  it('keeps mail out of its output without --print-mail', async () => {
    const server = await start(['--seed', 'demo']);
    const mail = await askForCode(server.url, 'demo@dovrel.test');
    // A later request is answered after the mail was made, so anything printed for it is in by then.
    await fetch(`${server.url}/v1/info`);
    await new Promise((r) => setTimeout(r, 200));
    expect(server.lines.join('\n')).not.toContain(mail.code);
    expect(server.lines.some((line) => line.startsWith('Mail to'))).toBe(false);
  }, 90_000);
});
