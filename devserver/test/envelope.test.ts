import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

// Bad requests of every sort: each must be refused with the right status and error body, and must
// leave the store exactly as it was.

let h: Harness;
let tokens: Record<'robin' | 'tomas' | 'jonas', string>;
let ids: ReturnType<Harness['ids']>;

beforeAll(async () => {
  h = await startHarness();
  ids = h.ids();
  tokens = {
    robin: await h.signIn(DEMO_EMAIL),
    tomas: await h.signIn('tomas@dovrel.test'),
    jonas: await h.signIn('jonas@dovrel.test'),
  };
});
afterAll(() => h.close());

type Who = 'robin' | 'tomas' | 'jonas' | 'none' | 'unknown';
interface Case {
  name: string;
  method: string;
  path: () => string;
  who: Who;
  body?: unknown;
  status: number;
  code: string;
}

const project = (over: Record<string, unknown> = {}) => ({
  name: 'Coffee Subscriptions',
  key: null,
  color: '#8e4ec6',
  goal: null,
  repository: null,
  open_to_workspace: true,
  ...over,
});

const cases: Case[] = [
  // Malformed bodies
  { name: 'malformed JSON', method: 'POST', path: () => '/v1/auth/sign-in', who: 'none', body: '{"email":', status: 400, code: 'bad_request' },
  { name: 'a JSON list for an object', method: 'POST', path: () => '/v1/auth/sign-in', who: 'none', body: '[]', status: 400, code: 'bad_request' },
  { name: 'JSON null', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: 'null', status: 400, code: 'bad_request' },
  { name: 'no body at all', method: 'POST', path: () => '/v1/workspaces', who: 'robin', status: 400, code: 'bad_request' },
  { name: 'malformed JSON with a token', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'robin', body: '{name: "x"}', status: 400, code: 'bad_request' },
  { name: 'JSON nested too deep to parse', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: '['.repeat(100_000) + ']'.repeat(100_000), status: 400, code: 'bad_request' },
  { name: 'a body over a megabyte', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: JSON.stringify({ name: 'x'.repeat(1_100_000) }), status: 400, code: 'bad_request' },
  { name: 'a field hidden in __proto__', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: '{"__proto__":{"name":"Sneaky"}}', status: 400, code: 'bad_request' },
  // Wrong types and missing fields
  { name: 'workspace name a number', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: { name: 42 }, status: 400, code: 'bad_request' },
  { name: 'workspace name blank', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: { name: '   ' }, status: 400, code: 'bad_request' },
  { name: 'workspace name too long', method: 'POST', path: () => '/v1/workspaces', who: 'robin', body: { name: 'x'.repeat(81) }, status: 400, code: 'bad_request' },
  { name: 'project without colour', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: { ...project(), color: undefined }, status: 400, code: 'bad_request' },
  { name: 'project key with a dash', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ key: 'CO-1' }), status: 400, code: 'bad_request' },
  { name: 'project key in lower case', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ key: 'cof' }), status: 400, code: 'bad_request' },
  { name: 'project colour not hex', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ color: 'purple' }), status: 400, code: 'bad_request' },
  { name: 'open_to_workspace as text', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ open_to_workspace: 'yes' }), status: 400, code: 'bad_request' },
  { name: 'goal over 280', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ goal: 'g'.repeat(281) }), status: 400, code: 'bad_request' },
  { name: 'repository without folder', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ repository: { machine_id: 'm_1' } }), status: 400, code: 'bad_request' },
  { name: 'project change with nothing', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'robin', body: {}, status: 400, code: 'bad_request' },
  { name: 'project name a list', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'robin', body: { name: ['x'] }, status: 400, code: 'bad_request' },
  { name: 'status draft', method: 'POST', path: () => `/v1/projects/${ids.storefront}/status`, who: 'robin', body: { status: 'draft' }, status: 400, code: 'bad_request' },
  { name: 'status missing', method: 'POST', path: () => `/v1/projects/${ids.storefront}/status`, who: 'robin', body: {}, status: 400, code: 'bad_request' },
  { name: 'events limit 0', method: 'GET', path: () => `/v1/projects/${ids.storefront}/events?limit=0`, who: 'robin', status: 400, code: 'bad_request' },
  { name: 'events after negative', method: 'GET', path: () => `/v1/projects/${ids.storefront}/events?after=-1`, who: 'robin', status: 400, code: 'bad_request' },
  { name: 'events after and before', method: 'GET', path: () => `/v1/projects/${ids.storefront}/events?after=1&before=3`, who: 'robin', status: 400, code: 'bad_request' },
  { name: 'events limit as text', method: 'GET', path: () => `/v1/projects/${ids.storefront}/events?limit=ten`, who: 'robin', status: 400, code: 'bad_request' },
  { name: 'sign-up password short', method: 'POST', path: () => '/v1/auth/sign-up', who: 'none', body: { email: 'new@dovrel.test', password: 'short', display_name: 'New', workspace_name: null, invite_token: null }, status: 400, code: 'bad_request' },
  { name: 'sign-up email without a dot', method: 'POST', path: () => '/v1/auth/sign-up', who: 'none', body: { email: 'new@localhost', password: 'long enough', display_name: 'New', workspace_name: null, invite_token: null }, status: 400, code: 'bad_request' },
  { name: 'email with a blank', method: 'POST', path: () => '/v1/auth/email', who: 'none', body: { email: 'a b@dovrel.test' }, status: 400, code: 'bad_request' },
  { name: 'code of five digits', method: 'POST', path: () => '/v1/auth/code', who: 'none', body: { email: DEMO_EMAIL, code: '12345' }, status: 400, code: 'bad_request' },
  { name: 'dev event with a bad kind', method: 'POST', path: () => '/dev/events', who: 'none', body: () => ({ project_id: ids.storefront, kind: 'Task Created', payload: {} }), status: 400, code: 'bad_request' },
  { name: 'dev session event without a type', method: 'POST', path: () => '/dev/sessions/s_nope/events', who: 'none', body: { updates: [{ text: 'hi' }] }, status: 400, code: 'bad_request' },
  { name: 'member with an unknown role', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/members`, who: 'robin', body: { email: 'x@dovrel.test', role: 'owner', project_id: null }, status: 400, code: 'bad_request' },
  { name: 'member with a bad address', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/members`, who: 'robin', body: { email: 'x@dovrel.', role: 'member', project_id: null }, status: 400, code: 'bad_request' },
  // Unknown ids
  { name: 'members of an unknown workspace', method: 'GET', path: () => '/v1/workspaces/w_nope/members', who: 'robin', status: 404, code: 'not_found' },
  { name: 'projects of an unknown workspace', method: 'GET', path: () => '/v1/workspaces/w_nope/projects', who: 'robin', status: 404, code: 'not_found' },
  { name: 'project in an unknown workspace', method: 'POST', path: () => '/v1/workspaces/w_nope/projects', who: 'robin', body: project(), status: 404, code: 'not_found' },
  { name: 'change of an unknown project', method: 'PATCH', path: () => '/v1/projects/p_nope', who: 'robin', body: { name: 'X' }, status: 404, code: 'not_found' },
  { name: 'status of an unknown project', method: 'POST', path: () => '/v1/projects/p_nope/status', who: 'robin', body: { status: 'paused' }, status: 404, code: 'not_found' },
  { name: 'events of an unknown project', method: 'GET', path: () => '/v1/projects/p_nope/events', who: 'robin', status: 404, code: 'not_found' },
  { name: 'dev event for an unknown project', method: 'POST', path: () => '/dev/events', who: 'none', body: { project_id: 'p_nope', kind: 'task.created', payload: {} }, status: 404, code: 'not_found' },
  { name: 'dev session events for an unknown session', method: 'POST', path: () => '/dev/sessions/s_nope/events', who: 'none', body: { updates: [{ type: 'agent_text', text: 'hi' }] }, status: 404, code: 'not_found' },
  { name: 'project from an unknown machine', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ repository: { machine_id: 'm_nope', folder: '/srv/app' } }), status: 404, code: 'not_found' },
  { name: 'member to an unknown project', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/members`, who: 'robin', body: { email: 'x@dovrel.test', role: 'member', project_id: 'p_nope' }, status: 404, code: 'not_found' },
  { name: 'withdraw an unknown invite', method: 'DELETE', path: () => `/v1/workspaces/${ids.workspace}/invites/i_nope`, who: 'robin', status: 404, code: 'not_found' },
  { name: 'link of an unknown invite', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/invites/i_nope/link`, who: 'robin', status: 404, code: 'not_found' },
  { name: 'an id with broken escapes', method: 'GET', path: () => '/v1/projects/%E0%A4%A/events', who: 'robin', status: 404, code: 'not_found' },
  // Unknown routes
  { name: 'unknown path under /v1', method: 'GET', path: () => '/v1/nothing-here', who: 'robin', status: 404, code: 'not_found' },
  { name: 'unknown verb on a known path', method: 'DELETE', path: () => '/v1/me', who: 'robin', status: 404, code: 'not_found' },
  { name: 'unknown path under /dev', method: 'GET', path: () => '/dev/nothing', who: 'none', status: 404, code: 'not_found' },
  { name: 'POST outside the API', method: 'POST', path: () => '/w/northwind', who: 'none', body: {}, status: 404, code: 'not_found' },
  // Missing or unknown token
  { name: 'me without a token', method: 'GET', path: () => '/v1/me', who: 'none', status: 401, code: 'unauthorized' },
  { name: 'me with an unknown token', method: 'GET', path: () => '/v1/me', who: 'unknown', status: 401, code: 'unauthorized' },
  { name: 'new workspace without a token', method: 'POST', path: () => '/v1/workspaces', who: 'none', body: { name: 'Acme' }, status: 401, code: 'unauthorized' },
  { name: 'projects with an unknown token', method: 'GET', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'unknown', status: 401, code: 'unauthorized' },
  { name: 'project change with an unknown token', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'unknown', body: { name: 'X' }, status: 401, code: 'unauthorized' },
  { name: 'sign-out without a token', method: 'POST', path: () => '/v1/auth/sign-out', who: 'none', status: 401, code: 'unauthorized' },
  { name: 'events without a token', method: 'GET', path: () => `/v1/projects/${ids.storefront}/events`, who: 'none', status: 401, code: 'unauthorized' },
  { name: 'invites without a token', method: 'GET', path: () => `/v1/workspaces/${ids.workspace}/invites`, who: 'none', status: 401, code: 'unauthorized' },
  // Refusals by rule
  { name: 'wrong password', method: 'POST', path: () => '/v1/auth/sign-in', who: 'none', body: { email: DEMO_EMAIL, password: 'not the password' }, status: 400, code: 'wrong_password' },
  { name: 'password for an unknown address', method: 'POST', path: () => '/v1/auth/sign-in', who: 'none', body: { email: 'nobody@dovrel.test', password: 'whatever1' }, status: 400, code: 'wrong_password' },
  { name: 'sign-up with a taken address', method: 'POST', path: () => '/v1/auth/sign-up', who: 'none', body: { email: DEMO_EMAIL, password: 'long enough', display_name: 'Robin', workspace_name: null, invite_token: null }, status: 409, code: 'email_taken' },
  { name: 'unknown link', method: 'POST', path: () => '/v1/auth/link', who: 'none', body: { token: 'made-up', password: null }, status: 400, code: 'link_spent' },
  { name: 'unknown invite', method: 'POST', path: () => '/v1/auth/link/about', who: 'none', body: { token: 'made-up' }, status: 400, code: 'invite_spent' },
  { name: 'join with an unknown invite', method: 'POST', path: () => '/v1/auth/join', who: 'none', body: { invite_token: 'made-up', email: 'x@dovrel.test', display_name: 'X' }, status: 400, code: 'invite_spent' },
  { name: 'a taken key', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'robin', body: project({ key: 'STO' }), status: 409, code: 'key_taken' },
  { name: 'key change of a project with tasks', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'robin', body: { key: 'SHOP' }, status: 409, code: 'key_fixed' },
  { name: 'guest opens a closed project', method: 'GET', path: () => `/v1/projects/${ids.partnerApp}/events`, who: 'jonas', status: 404, code: 'not_found' },
  { name: 'member opens a closed project', method: 'PATCH', path: () => `/v1/projects/${ids.partnerApp}`, who: 'tomas', body: { name: 'Mine' }, status: 404, code: 'not_found' },
  { name: 'guest starts a project', method: 'POST', path: () => `/v1/workspaces/${ids.workspace}/projects`, who: 'jonas', body: project(), status: 403, code: 'forbidden' },
  { name: 'member lists invites', method: 'GET', path: () => `/v1/workspaces/${ids.workspace}/invites`, who: 'tomas', status: 403, code: 'forbidden' },
  { name: 'guest sets a status', method: 'POST', path: () => `/v1/projects/${ids.storefront}/status`, who: 'jonas', body: { status: 'paused' }, status: 403, code: 'forbidden' },
  { name: 'member renames a project they do not manage', method: 'PATCH', path: () => `/v1/projects/${ids.storefront}`, who: 'tomas', body: { name: 'Shop' }, status: 403, code: 'forbidden' },
];

describe('refused requests', () => {
  it.each(cases)('$name answers $status $code and changes nothing', async (c) => {
    const token = c.who === 'none' ? undefined : c.who === 'unknown' ? 'a'.repeat(43) : tokens[c.who];
    const before = h.store.fingerprint();
    const body = typeof c.body === 'function' ? (c.body as () => unknown)() : c.body;
    const res = await h.call(c.method, c.path(), { token, body });
    expect(res.status).toBe(c.status);
    expect(res.headers.get('content-type')).toMatch(/^application\/json/);
    expect(res.body.error.code).toBe(c.code);
    expect(typeof res.body.error.message).toBe('string');
    // Fit for a person: a sentence, not a stack or a type name.
    expect(res.body.error.message).toMatch(/^[A-Z“].*[.!?]$/);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('keeps serving after all of them', async () => {
    const res = await h.call('GET', '/v1/me', { token: tokens.robin });
    expect(res.status).toBe(200);
    expect(res.body.user.email).toBe(DEMO_EMAIL);
  });
});

describe('the envelope', () => {
  it('answers 204 with no body, and a signed-out token is refused afterwards', async () => {
    const token = await h.signIn('priya@dovrel.test');
    const out = await h.call('POST', '/v1/auth/sign-out', { token });
    expect(out.status).toBe(204);
    expect(out.text).toBe('');
    expect((await h.call('GET', '/v1/me', { token })).status).toBe(401);
  });

  it('tells a missing token from an ended one', async () => {
    expect((await h.call('GET', '/v1/me')).body.error.message).toBe('Sign in first.');
    expect((await h.call('GET', '/v1/me', { token: 'gone' })).body.error.message).toBe(
      'Your sign-in has ended. Sign in again.',
    );
  });

  it.each([
    ['dovrel://app', true],
    ['http://localhost:5173', true],
    ['https://localhost', true],
    ['http://127.0.0.1:8787', true],
    ['http://[::1]:3000', true],
    ['http://localhost.example.com', false],
    ['https://example.com', false],
    ['null', false],
  ])('CORS preflight from %s allowed: %s', async (origin, allowed) => {
    const res = await fetch(`${h.base}/v1/me`, {
      method: 'OPTIONS',
      headers: {
        Origin: origin,
        'Access-Control-Request-Method': 'PATCH',
        'Access-Control-Request-Headers': 'authorization,content-type',
      },
    });
    expect(res.status).toBe(204);
    expect(res.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
    if (allowed) {
      expect(res.headers.get('access-control-allow-methods')).toBe('GET,POST,PUT,PATCH,DELETE');
      expect(res.headers.get('access-control-allow-headers')?.toLowerCase()).toBe('authorization,content-type');
    }
  });

  it.each([
    ['POST', '/dev/reset', undefined],
    ['POST', '/v1/auth/email', JSON.stringify({ email: DEMO_EMAIL })],
    ['POST', '/dev/events', JSON.stringify({ project_id: 'x', kind: 'task.created', payload: {} })],
  ])('refuses %s %s from a page of another site, without asking first', async (method, path, body) => {
    const before = h.store.fingerprint();
    const res = await fetch(h.base + path, { method, body, headers: { Origin: 'https://example.com', 'Content-Type': 'text/plain' } });
    expect(res.status).toBe(403);
    expect(await res.json()).toMatchObject({ error: { code: 'forbidden' } });
    expect(h.store.fingerprint()).toBe(before);
  });

  it('takes changes from the desktop page and local pages', async () => {
    for (const origin of ['dovrel://app', 'http://localhost:5173']) {
      const res = await fetch(`${h.base}/v1/auth/sign-in`, {
        method: 'POST',
        headers: { Origin: origin, 'Content-Type': 'application/json' },
        body: JSON.stringify({ email: DEMO_EMAIL, password: 'wrong password' }),
      });
      expect(res.status).toBe(400);
      expect(res.headers.get('access-control-allow-origin')).toBe(origin);
    }
  });

  it('keeps the last requests without queries or tokens', async () => {
    await h.call('GET', `/v1/projects/${ids.storefront}/events?limit=3`, { token: tokens.robin });
    const { body } = await h.call('GET', '/dev/requests');
    expect(body.requests.at(-1)).toEqual({ method: 'GET', path: `/v1/projects/${ids.storefront}/events` });
    expect(JSON.stringify(body)).not.toContain(tokens.robin);
    expect(body.requests.length).toBeLessThanOrEqual(200);
  });
});
