import { startServer } from './devserver.ts';

// Starts one development server on a free port for the whole run and stops it afterwards.
export default async function globalSetup(): Promise<() => Promise<void>> {
  const server = await startServer([]);
  process.env.DOVREL_E2E_URL = server.url;
  return () => server.stop();
}
