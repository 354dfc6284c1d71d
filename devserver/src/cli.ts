import path from 'node:path';
import { mailLines } from './dev/mail-print.ts';
import { DataFolderError, openDataFolder, type OpenedFolder } from './persist/data-folder.ts';
import { awaitRunners } from './persist/restart.ts';
import { loadSealKey, SealKeyError } from './persist/seal-key.ts';
import { adoptLoggedTasks } from './store/seed-tasks.ts';
import { readPublicAddress } from './http/public-address.ts';
import { createServer } from './server.ts';
import { DEMO_EMAIL, demoPassword, SEED_NAMES, seedFor, type SeedName } from './store/seed.ts';
import { Store } from './store/store.ts';

const USAGE = 'Usage: cli.ts [--port N] [--seed empty|team|demo] [--no-email] [--print-mail] [--data-dir DIR [--fresh]]';

interface CliArgs {
  port: number;
  seed: SeedName;
  sendsEmail: boolean;
  /** Each sent mail's code and link go to standard output, for signing in without a mail server. */
  printsMail: boolean;
  /** Where the data lasts across restarts; without it everything is kept in memory only. */
  dataDir: string | null;
  /** Starts the data folder afresh from the seed. */
  fresh: boolean;
}

function parseArgs(argv: string[]): CliArgs {
  let port = 8787;
  let seed: SeedName = 'demo';
  let sendsEmail = true;
  let printsMail = false;
  let dataDir: string | null = null;
  let fresh = false;
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const [name, inline] = arg.includes('=') ? arg.split(/=(.*)/s, 2) : [arg, undefined];
    const value = () => inline ?? argv[++i];
    if (name === '--port') {
      const text = value();
      if (!/^\d{1,5}$/.test(text ?? '') || Number(text) > 65535) throw new Error(`--port needs a number from 0 to 65535.`);
      port = Number(text);
    } else if (name === '--seed') {
      const text = value();
      if (!SEED_NAMES.includes(text as SeedName)) throw new Error('--seed is "empty", "team" or "demo".');
      seed = text as SeedName;
    } else if (name === '--no-email') {
      sendsEmail = false;
    } else if (name === '--print-mail') {
      printsMail = true;
    } else if (name === '--data-dir') {
      const text = value();
      if (!text) throw new Error('--data-dir needs a folder.');
      dataDir = path.resolve(text);
    } else if (name === '--fresh') {
      fresh = true;
    } else if (name === '--help' || name === '-h') {
      process.stdout.write(`${USAGE}\n`);
      process.exit(0);
    } else {
      throw new Error(`Unknown option ${arg}.`);
    }
  }
  if (fresh && dataDir === null) throw new Error('--fresh goes with --data-dir.');
  return { port, seed, sendsEmail, printsMail, dataDir, fresh };
}

async function main(): Promise<void> {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`devserver: ${(err as Error).message}\n${USAGE}\n`);
    process.exit(2);
  }
  const password = demoPassword();
  let sealKey;
  try {
    sealKey = loadSealKey(process.env.DOVREL_SECRETS_KEY, args.dataDir);
  } catch (err) {
    const reason = err instanceof SealKeyError ? err.message : `the secrets key cannot be read: ${(err as Error).message}`;
    process.stderr.write(`devserver: ${reason}\n`);
    process.exit(1);
  }
  const store = new Store({ seed: seedFor(args.seed, password), sealKey });
  let folder: OpenedFolder | null = null;
  if (args.dataDir !== null) {
    try {
      folder = openDataFolder(args.dataDir, store, { fresh: args.fresh });
    } catch (err) {
      const reason = err instanceof DataFolderError ? err.message : `the data folder ${args.dataDir} cannot be used: ${(err as Error).message}`;
      process.stderr.write(`devserver: ${reason}\n`);
      process.exit(1);
    }
    if (folder.restored) {
      awaitRunners(store);
      adoptLoggedTasks(store);
    }
  }
  let publicAddress: string | null;
  try {
    publicAddress = readPublicAddress(process.env.DOVREL_PUBLIC_URL);
  } catch (err) {
    process.stderr.write(`devserver: ${(err as Error).message}\n`);
    process.exit(2);
  }
  const server = createServer(store, { sendsEmail: args.sendsEmail, publicAddress });
  if (args.printsMail) {
    store.subscribe((change) => {
      if (change.type === 'mail') process.stdout.write(mailLines(change.mail));
    });
  }
  let listening;
  try {
    listening = await server.listen(args.port, '127.0.0.1');
  } catch (err) {
    process.stderr.write(`devserver: could not listen on 127.0.0.1:${args.port}: ${(err as Error).message}\n`);
    folder?.close();
    process.exit(1);
  }
  process.stdout.write(`Dovrel Dore development server listening on ${listening.url}\n`);
  if (folder && args.dataDir) {
    process.stdout.write(`Data folder: ${args.dataDir} (${folder.restored ? 'kept from the last run' : `new, from the ${args.seed} seed`})\n`);
    if (folder.dropped > 0) process.stdout.write(`Data folder: the last ${folder.dropped} bytes were cut short by a stop and were left out.\n`);
  }
  if (args.seed !== 'empty') process.stdout.write(`Demo account: ${DEMO_EMAIL}, password ${password}\n`);
  if (args.printsMail && args.sendsEmail) process.stdout.write('Mail stays on this machine: each mail\'s code and link print here.\n');

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    // What changed last goes to the data folder before the process ends.
    const exit = () => {
      folder?.close();
      process.exit(0);
    };
    listening.close().then(exit, exit);
    // Do not hang on a connection that refuses to close.
    setTimeout(exit, 2000).unref();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

void main();
