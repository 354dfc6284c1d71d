// The simulated runner: `machine join <token>`, `machine share <folder>`, `machine run`.
import { existsSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { joinMachine, Runner } from './runner.ts';
import { defaultStateDir, StateDir } from './state-dir.ts';

const USAGE = `Usage: cli.ts machine join <token> [--name NAME] | machine share <folder> | machine run
Options: --state DIR (default ${defaultStateDir()}), --server URL (default the one it joined, else http://127.0.0.1:8787), --pace MS`;

interface Args {
  words: string[];
  state: string;
  server: string;
  /** Whether the server was named (option or environment), rather than left to the default. */
  serverGiven: boolean;
  name: string;
  paceMs: number;
}

function parse(argv: string[]): Args {
  const args: Args = {
    words: [],
    state: process.env.DOVREL_RUNNER_STATE || defaultStateDir(),
    server: process.env.DOVREL_SERVER || 'http://127.0.0.1:8787',
    serverGiven: Boolean(process.env.DOVREL_SERVER),
    name: os.hostname(),
    paceMs: Number(process.env.DOVREL_RUNNER_PACE_MS || 150),
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const [flag, inline] = arg.startsWith('--') && arg.includes('=') ? arg.split(/=(.*)/s, 2) : [arg, undefined];
    const value = () => {
      const v = inline ?? argv[++i];
      if (v === undefined) throw new Error(`${flag} needs a value.`);
      return v;
    };
    if (flag === '--state') args.state = path.resolve(value());
    else if (flag === '--server') {
      args.server = value();
      args.serverGiven = true;
    }
    else if (flag === '--name') args.name = value();
    else if (flag === '--pace') args.paceMs = Number(value());
    else if (flag === '--help' || flag === '-h') {
      process.stdout.write(`${USAGE}\n`);
      process.exit(0);
    } else if (flag.startsWith('--')) throw new Error(`Unknown option ${flag}.`);
    else args.words.push(arg);
  }
  if (!Number.isFinite(args.paceMs) || args.paceMs < 0) throw new Error('--pace is a number of milliseconds.');
  try {
    const url = new URL(args.server);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error();
  } catch {
    throw new Error('--server is an http or https address.');
  }
  return args;
}

async function main(): Promise<number> {
  const args = parse(process.argv.slice(2));
  const [group, command, operand] = args.words;
  const state = new StateDir(args.state);
  if (group !== 'machine') throw new Error(USAGE);
  if (command === 'join') {
    if (!operand) throw new Error('Give the join token: machine join <token>');
    const joined = await joinMachine(args.server, state, operand, args.name);
    process.stdout.write(`dovrel: ${joined.name} joined ${args.server}. Now share a folder and run it.\n`);
    return 0;
  }
  if (command === 'share') {
    if (!operand) throw new Error('Give the folder: machine share <folder>');
    const folder = path.resolve(operand);
    if (!existsSync(folder) || !statSync(folder).isDirectory()) throw new Error(`${folder} is not a folder.`);
    state.share(folder);
    process.stdout.write(`dovrel: sharing ${folder}. Restart the runner so the server sees it.\n`);
    return 0;
  }
  if (command === 'run') {
    // A joined machine runs against the server it joined, unless told otherwise.
    const server = args.serverGiven ? args.server : (state.credential()?.server ?? args.server);
    const runner = new Runner({ server, state, paceMs: args.paceMs, log: (line) => process.stdout.write(`${line}\n`) });
    const stop = () => runner.stop();
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
    runner.start();
    return runner.done;
  }
  throw new Error(USAGE);
}

main().then(
  (code) => process.exit(code),
  (err: unknown) => {
    process.stderr.write(`dovrel: ${err instanceof Error ? err.message : String(err)}\n`);
    process.exit(2);
  },
);
