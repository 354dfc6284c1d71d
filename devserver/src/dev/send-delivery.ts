// Sends a correctly signed webhook delivery to a development server, as GitHub, Sentry or Linear would:
//   tsx devserver/src/dev/send-delivery.ts --project STO --service sentry [--server URL] [--event E]
//     [--payload file.json] [--delivery-id ID] [--sign good|wrong|none]
// The server signs it with the hook's own secret (development route /dev/hooks/...), so the hook's
// Connections page shows it in its delivery log.
import { readFileSync } from 'node:fs';

const USAGE =
  'Usage: send-delivery.ts --project KEY|ID --service github|sentry|linear [--server URL] [--event NAME] [--payload FILE] [--delivery-id ID] [--sign good|wrong|none]';

function fail(message: string): never {
  process.stderr.write(`send-delivery: ${message}\n${USAGE}\n`);
  process.exit(2);
}

function parse(argv: string[]): Record<string, string> {
  const out: Record<string, string> = {};
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--help' || arg === '-h') {
      process.stdout.write(`${USAGE}\n`);
      process.exit(0);
    }
    if (!arg.startsWith('--')) fail(`unexpected ${arg}`);
    const [name, inline] = arg.slice(2).split(/=(.*)/s, 2);
    const value = inline ?? argv[++i];
    if (value === undefined) fail(`--${name} needs a value`);
    out[name] = value;
  }
  return out;
}

async function main(): Promise<void> {
  const args = parse(process.argv.slice(2));
  const server = (args.server ?? process.env.DOVREL_SERVER ?? 'http://127.0.0.1:8787').replace(/\/+$/, '');
  const service = args.service ?? fail('--service is missing');
  if (!['github', 'sentry', 'linear'].includes(service)) fail('--service is github, sentry or linear');
  const project = args.project ?? fail('--project is missing');
  const body: Record<string, unknown> = {};
  if (args.event) body.event = args.event;
  if (args['delivery-id']) body.delivery_id = args['delivery-id'];
  if (args.sign) body.sign = args.sign;
  if (args.payload) {
    try {
      body.payload = JSON.parse(readFileSync(args.payload, 'utf8'));
    } catch (err) {
      fail(`the payload file could not be read as JSON: ${(err as Error).message}`);
    }
  }
  let res: Response;
  try {
    res = await fetch(`${server}/dev/hooks/${encodeURIComponent(service)}/${encodeURIComponent(project)}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  } catch (err) {
    process.stderr.write(`send-delivery: could not reach ${server}: ${(err as Error).message}\n`);
    process.exit(1);
  }
  const answer = (await res.json().catch(() => null)) as { status?: number; delivery_id?: string; answer?: unknown; error?: { message?: string } } | null;
  if (!res.ok) {
    process.stderr.write(`send-delivery: ${answer?.error?.message ?? `the server answered ${res.status}`}\n`);
    process.exit(1);
  }
  process.stdout.write(`Delivery ${answer?.delivery_id} to ${service}: ${answer?.status} ${JSON.stringify(answer?.answer)}\n`);
  process.exit(answer?.status === 200 ? 0 : 1);
}

void main();
