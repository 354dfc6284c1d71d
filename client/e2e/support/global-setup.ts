import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// Starts one development server on a free port for the whole run and stops it afterwards.
export default async function globalSetup(): Promise<() => Promise<void>> {
  const server = spawn(path.join(root, 'node_modules/.bin/tsx'), ['devserver/src/cli.ts', '--port', '0', '--seed', 'demo'], {
    cwd: root,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: server.stdout! });
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the development server did not start within 30 s')), 30_000);
    server.once('exit', (code) => reject(new Error(`the development server exited with ${code}`)));
    lines.on('line', (line) => {
      const match = /listening on (http:\/\/\S+)/.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
  });
  process.env.DOVREL_E2E_URL = url;
  return async () => {
    server.kill('SIGTERM');
    await once(server, 'exit');
  };
}
