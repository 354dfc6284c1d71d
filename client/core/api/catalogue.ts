// The api catalogue: one method per server operation. Each family file holds the table of its
// entries (arguments to a Call); this file sends Calls through the request functions.
import { downloadExport, fetchFile, request, serverAddress, uploadWithProgress } from '../http/request.ts';
import { accountCalls, oauthStartPath, signInCalls } from './account.ts';
import { botCalls, browserCalls } from './bots.ts';
import type { Call } from './call.ts';
import { directCalls, machineCalls } from './conversations.ts';
import { discussCalls, inboxCalls } from './discuss.ts';
import { recordCalls, secretCalls } from './record.ts';
import { reviewCalls, sessionCalls } from './sessions.ts';
import { canvasCalls, taskCalls } from './tasks.ts';
import { projectCalls, workspaceCalls } from './workspaces.ts';

/** The families in the order the catalogue lists them. */
export const callFamilies = {
  signIn: signInCalls,
  account: accountCalls,
  workspaces: workspaceCalls,
  project: projectCalls,
  discuss: discussCalls,
  inbox: inboxCalls,
  tasks: taskCalls,
  canvas: canvasCalls,
  direct: directCalls,
  machines: machineCalls,
  sessions: sessionCalls,
  review: reviewCalls,
  record: recordCalls,
  secrets: secretCalls,
  bots: botCalls,
  browsers: browserCalls,
} as const;

/** Every entry that sends a request, by method name. */
export const calls = {
  ...signInCalls,
  ...accountCalls,
  ...workspaceCalls,
  ...projectCalls,
  ...discussCalls,
  ...inboxCalls,
  ...taskCalls,
  ...canvasCalls,
  ...directCalls,
  ...machineCalls,
  ...sessionCalls,
  ...reviewCalls,
  ...recordCalls,
  ...secretCalls,
  ...botCalls,
  ...browserCalls,
};

type Calls = typeof calls;
type AnswerOf<C> = C extends Call<infer A> ? A : never;
type Method<F> = F extends (...args: infer P) => infer C ? (...args: P) => Promise<AnswerOf<C>> : never;

export type Api = { [K in keyof Calls]: Method<Calls[K]> } & {
  /** The address that starts signing in with a provider; the page navigates to it. Makes no request. */
  oauthStart(provider: string, returnTo: string): string;
};

/** Sends one Call by its transport. Answers a method reads are given by the server contract. */
export function send<A>(call: Call<A>): Promise<A> {
  switch (call.transport) {
    case 'file':
      return fetchFile(call.path) as Promise<A>;
    case 'export':
      return downloadExport(call.path) as Promise<A>;
    case 'upload':
      return uploadWithProgress<A>(call.path, call.body as Blob, call.onProgress) as Promise<A>;
    case 'json':
      return request<A>(call.verb, call.path, call.body, call.server) as Promise<A>;
  }
}

function build(): Api {
  const methods: Record<string, unknown> = {};
  for (const [name, make] of Object.entries(calls) as [string, (...args: unknown[]) => Call<unknown>][]) {
    methods[name] = (...args: unknown[]) => send(make(...args));
  }
  methods.oauthStart = (provider: string, returnTo: string): string =>
    serverAddress() + '/v1' + oauthStartPath(provider, returnTo);
  return methods as Api;
}

export const api: Api = build();
