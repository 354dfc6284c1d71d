import { readFileSync } from 'node:fs';
import type { AddressInfo } from 'node:net';
import { fileURLToPath } from 'node:url';
import { createServer as createHttpServer } from 'node:http';
import { getRequestListener } from '@hono/node-server';
import { Hono } from 'hono';
import { cors } from 'hono/cors';
import { accountRoutes } from './api/account.ts';
import { askRoutes } from './api/asks.ts';
import { authRoutes } from './api/auth.ts';
import type { ApiContext } from './api/context.ts';
import { eventRoutes } from './api/events.ts';
import { inboxRoutes } from './api/inbox.ts';
import { infoRoutes } from './api/info.ts';
import { memberRoutes } from './api/members.ts';
import { meRoutes } from './api/me.ts';
import { passkeyDevRoutes, passkeyRoutes } from './api/passkeys.ts';
import { machineRoutes } from './api/machines.ts';
import { draftRoutes } from './api/drafts.ts';
import { projectRoutes } from './api/projects.ts';
import { pullRoutes } from './api/pulls.ts';
import { recordRoutes } from './api/record.ts';
import { reportRoutes } from './api/reports.ts';
import { secretRoutes } from './api/secrets.ts';
import { browserRoutes } from './api/browsers.ts';
import { sessionTemplateRoutes } from './api/session-templates.ts';
import { reviewRoutes } from './api/review.ts';
import { sessionRoutes } from './api/sessions.ts';
import { workspaceRoutes } from './api/workspaces.ts';
import { taskRoutes } from './api/tasks.ts';
import { threadRoutes } from './api/threads.ts';
import { directRoutes } from './api/direct.ts';
import { taskViewRoutes } from './api/task-views.ts';
import { bugRoutes } from './api/bugs.ts';
import { adminRoutes } from './api/admin.ts';
import { hookDeliveryRoutes } from './api/hook-deliveries.ts';
import { hookDevRoutes } from './dev/hooks.ts';
import { canvasRoutes } from './api/canvas.ts';
import { taskDevRoutes } from './dev/tasks.ts';
import { devRoutes } from './dev/routes.ts';
import { pullDevRoutes } from './dev/pulls.ts';
import { isAllowedOrigin } from './http/cors.ts';
import { ApiError, errorBody } from './http/errors.ts';
import { bodyCeiling, rawRefusal, refuseUnreadable } from './http/refusals.ts';
import { RequestLog } from './http/request-log.ts';
import { serveClient } from './http/static.ts';
import { isRunnerPath, RunnerChannel } from './runner/channel.ts';
import { runnerDevRoutes } from './runner/dev-routes.ts';
import type { Store } from './store/store.ts';
import { expireLeases } from './store/tasks.ts';
import { StreamHub } from './streams/hub.ts';

export interface ServerOptions {
  /** The built client; by default client/dist of this repository. */
  clientDir?: string;
  /** Whether the server "sends" mail (to the outbox). Without it people sign in with passwords. */
  sendsEmail?: boolean;
  signUpOpen?: boolean;
  /** The address links in mails point to; by default the address the server listens on. */
  publicUrl?: string;
  /**
   * The address outside services reach this server at, for webhooks (the DOVREL_PUBLIC_URL setting);
   * without it no webhook can be set up.
   */
  publicAddress?: string | null;
  /** Where unexpected failures are reported (one line each); standard error by default. */
  log?: (line: string) => void;
}

export interface ListeningServer {
  port: number;
  url: string;
  close(): Promise<void>;
}

export interface DevServer {
  app: Hono;
  store: Store;
  requests: RequestLog;
  listen(port: number, host?: string): Promise<ListeningServer>;
}

const DEFAULT_CLIENT_DIR = fileURLToPath(new URL('../../client/dist', import.meta.url));

function readVersion(): string {
  try {
    const pkg = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version?: string };
    return pkg.version ?? '0.0.0';
  } catch {
    return '0.0.0';
  }
}

/** Builds the whole server without listening; listen() binds it. */
export function createServer(store: Store, options: ServerOptions = {}): DevServer {
  const log = options.log ?? ((line: string) => process.stderr.write(`${line}\n`));
  store.onListenerError = (err) => log(`devserver: a stream failed: ${err instanceof Error ? err.stack : String(err)}`);
  let boundUrl = options.publicUrl ?? 'http://127.0.0.1:8787';
  const ctx: ApiContext = {
    store,
    settings: {
      sendsEmail: options.sendsEmail ?? true,
      signUpOpen: options.signUpOpen ?? true,
      publicUrl: () => boundUrl,
      version: readVersion(),
      publicAddress: options.publicAddress ?? null,
    },
  };
  const requests = new RequestLog();
  const clientDir = options.clientDir ?? DEFAULT_CLIENT_DIR;

  const app = new Hono();
  app.use('*', bodyCeiling);
  app.use('*', async (c, next) => {
    // A hook's address is as good as a key to it, so the log keeps only which kind of hook it was.
    const path = c.req.path.startsWith('/hooks/') ? c.req.path.replace(/^(\/hooks\/[^/]*).*$/, '$1/…') : c.req.path;
    if (!(c.req.method === 'GET' && c.req.path === '/dev/requests')) requests.add(c.req.method, path);
    await next();
  });
  const corsRule = cors({
    origin: (origin) => (isAllowedOrigin(origin) ? origin : null),
    allowMethods: ['GET', 'POST', 'PUT', 'PATCH', 'DELETE'],
    allowHeaders: ['Authorization', 'Content-Type'],
    exposeHeaders: ['Content-Disposition'],
    maxAge: 600,
  });
  app.use('/v1/*', corsRule);
  app.use('/dev/*', corsRule);
  // A page of another site could still send a simple POST without asking first; browsers name its
  // origin, so changes from origins that CORS does not allow are refused before they run.
  app.use('*', async (c, next) => {
    const origin = c.req.header('Origin');
    if (!['GET', 'HEAD', 'OPTIONS'].includes(c.req.method) && origin !== undefined && !isAllowedOrigin(origin)) {
      return c.json(errorBody('forbidden', 'Pages of other sites may not change anything here.'), 403);
    }
    await next();
  });

  // One module per API family, as in the client's catalogue.
  for (const family of [infoRoutes, authRoutes, meRoutes, accountRoutes, passkeyRoutes, workspaceRoutes, memberRoutes, projectRoutes, draftRoutes, eventRoutes, sessionRoutes, reviewRoutes, sessionTemplateRoutes, machineRoutes, pullRoutes, askRoutes, secretRoutes, reportRoutes, bugRoutes, taskRoutes, threadRoutes, inboxRoutes, taskViewRoutes, directRoutes, adminRoutes, canvasRoutes]) {
    app.route('/v1', family(ctx));
  }
  app.route('/v1', browserRoutes(ctx));
  app.route('/v1', recordRoutes(ctx));
  app.route('/dev', devRoutes(ctx, requests));
  app.route('/dev', passkeyDevRoutes(ctx));
  app.route('/dev', runnerDevRoutes(ctx));
  app.route('/dev', taskDevRoutes(ctx));
  app.route('/dev', pullDevRoutes(ctx));
  app.route('/dev', hookDevRoutes(ctx, (path, init) => Promise.resolve(app.fetch(new Request(`http://hooks.local${path}`, init)))));
  app.route('/hooks', hookDeliveryRoutes(ctx));
  app.all('/v1/*', (c) => c.json(errorBody('not_found', 'There is nothing at this address.'), 404));
  app.all('/dev/*', (c) => c.json(errorBody('not_found', 'There is nothing at this address.'), 404));
  app.get('*', (c) => serveClient(clientDir, c.req.path));

  app.notFound((c) => c.json(errorBody('not_found', 'There is nothing at this address.'), 404));
  app.onError((err, c) => {
    if (err instanceof ApiError) return c.json(errorBody(err.code, err.message), err.status);
    log(`devserver: ${c.req.method} ${c.req.path} failed: ${err instanceof Error ? err.stack : String(err)}`);
    return c.json(errorBody('internal', 'Something went wrong on the server. Try again.'), 500);
  });

  return {
    app,
    store,
    requests,
    async listen(port: number, host = '127.0.0.1'): Promise<ListeningServer> {
      // Requests node or the adapter cannot turn into a request (too long an address, an encoded
      // dot segment) are refused in the same error shape as the rest.
      const server = createHttpServer(getRequestListener(app.fetch, { errorHandler: refuseUnreadable }));
      server.on('clientError', (err: NodeJS.ErrnoException, socket) => rawRefusal(err, socket));
      const hub = new StreamHub(store, requests);
      const runners = new RunnerChannel(store);
      // Leases run out on the server's clock even when nobody reads the tasks.
      const leases = setInterval(() => expireLeases(store), 2000);
      leases.unref();
      server.on('upgrade', (req, socket, head) =>
        isRunnerPath(req.url) ? runners.upgrade(req, socket, head) : hub.upgrade(req, socket, head),
      );
      await new Promise<void>((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
          server.off('error', reject);
          resolve();
        });
      });
      const actual = (server.address() as AddressInfo).port;
      const url = `http://${host.includes(':') ? `[${host}]` : host}:${actual}`;
      if (!options.publicUrl) boundUrl = url;
      return {
        port: actual,
        url,
        close: () =>
          new Promise<void>((resolve) => {
            clearInterval(leases);
            hub.closeAll();
            runners.closeAll();
            server.close(() => resolve());
            if ('closeAllConnections' in server) server.closeAllConnections();
          }),
      };
    },
  };
}
