import { randomUUID } from 'node:crypto';
import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { conflict, notFound } from '../http/errors.ts';
import { object, optional, text } from '../http/schema.ts';
import { HOOK_HEADERS, type HookKind } from '../store/hook-payloads.ts';
import { openHookSecret } from '../store/hook-secrets.ts';
import { signBody } from '../store/hook-signature.ts';
import { githubHookOf, isHookService, serviceHookOf } from '../store/hooks.ts';
import { allProjects } from '../store/projects.ts';
import type { Project } from '../store/types.ts';

const sendBody = object({
  event: [optional(text({ min: 1, max: 60 })), 'The event'],
  payload: [optional((value: unknown) => value), 'The payload'],
  delivery_id: [optional(text({ min: 1, max: 120 })), 'The delivery id'],
  sign: [optional(text({ oneOf: ['good', 'wrong', 'none'] })), 'How it is signed'],
});

/** What the dev route sends when it is given no payload: a pull request that opens, a new issue. */
export function samplePayload(kind: HookKind, project: Project): { event: string; payload: Record<string, unknown> } {
  const slug = project.key.toLowerCase();
  const folder = project.repository?.folder.split('/').filter(Boolean).pop() ?? slug;
  if (kind === 'github') {
    return {
      event: 'pull_request',
      payload: {
        action: 'opened',
        number: 41,
        pull_request: { number: 41, title: 'Tidy the checkout copy', merged: false },
        repository: { full_name: `northwind/${folder}` },
      },
    };
  }
  if (kind === 'sentry') {
    return {
      event: 'issue',
      payload: {
        action: 'created',
        data: { issue: { title: 'TypeError: cart.items is undefined', web_url: 'https://sentry.io/organizations/northwind/issues/4121/' } },
      },
    };
  }
  return {
    event: 'Issue',
    payload: {
      action: 'create',
      type: 'Issue',
      data: { identifier: `${project.key}-12`, title: 'The checkout button hides on small phones' },
      url: `https://linear.app/northwind/issue/${project.key}-12/`,
    },
  };
}

/**
 * Development only: a delivery signed with the hook's own secret and sent to its address, through the
 * same route an outside service reaches, so a hook can be walked through without GitHub, Sentry or Linear.
 * `sign` "wrong" or "none" sends a refused one.
 */
export function hookDevRoutes(ctx: ApiContext, deliver: (path: string, init: RequestInit) => Promise<Response>): Hono {
  const { store } = ctx;
  const app = new Hono();
  app.post('/hooks/:kind/:project', async (c) => {
    const kind = c.req.param('kind');
    if (kind !== 'github' && !isHookService(kind)) throw notFound('The hook is “github”, “sentry” or “linear”.');
    const wanted = c.req.param('project');
    const project = allProjects(store).find((p) => p.id === wanted) ?? allProjects(store).find((p) => p.key === wanted.toUpperCase());
    if (!project) throw notFound('No project has that id or key.');
    const hook = kind === 'github' ? githubHookOf(store, project.id) : serviceHookOf(store, project.id, kind);
    if (!hook) throw conflict(`${project.name} has no ${kind} webhook set up.`);
    const secret = hook.secret ? openHookSecret(store, kind, project.id, hook.secret) : null;
    const input = await readBody(c, sendBody);
    const sample = samplePayload(kind, project);
    const bytes = Buffer.from(JSON.stringify(input.payload ?? sample.payload));
    const headers = HOOK_HEADERS[kind];
    const sent: Record<string, string> = {
      'Content-Type': 'application/json',
      [headers.event]: input.event ?? sample.event,
      [headers.id]: input.delivery_id ?? randomUUID(),
    };
    const sign = input.sign ?? 'good';
    if (sign !== 'none') {
      if (sign === 'good' && secret === null) throw conflict('The hook has no secret to sign with yet.');
      const digest = sign === 'good' ? signBody(secret!, bytes) : signBody('not-the-secret', bytes);
      sent[headers.signature] = `${headers.prefix}${digest}`;
    }
    const res = await deliver(`/hooks/${kind}/${hook.path_id}`, { method: 'POST', headers: sent, body: bytes });
    return c.json({ status: res.status, delivery_id: sent[headers.id], answer: await res.json().catch(() => null) });
  });
  return app;
}
