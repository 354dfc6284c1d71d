import { Hono } from 'hono';
import { bool, list, nullable, object, optional, text, type Check } from '../http/schema.ts';
import { waitingMemory } from '../store/record-memory.ts';
import { lastSeq } from '../store/event-log.ts';
import { projectFor } from '../store/projects.ts';
import { postReport, reportById, reportDetail, reportsOf, reportWire, type Check as ReportCheck } from '../store/reports.ts';
import { ownSession } from '../store/sessions.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';

const check: Check<ReportCheck> = (value, label) => {
  const c = object({
    command: [text({ min: 1, max: 2000 }), `${label}'s command`],
    result: [text({ max: 2000 }), `${label}'s result`],
    passed: [bool(), `${label}'s outcome`],
    note: [optional(text({ max: 2000 })), `${label}'s note`],
  })(value, label);
  return c.note ? { command: c.command, result: c.result, passed: c.passed, note: c.note } : { command: c.command, result: c.result, passed: c.passed };
};

const reportBody = object({
  title: [text({ min: 1, max: 200 }), 'The title'],
  summary: [text({ min: 1, max: 20_000 }), 'The summary'],
  changelog: [
    nullable(
      object({
        kind: [text({ oneOf: ['added', 'changed', 'fixed'] }), 'The changelog kind'],
        text: [text({ min: 1, max: 500 }), 'The changelog line'],
      }),
    ),
    'The changelog line',
  ],
  checks: [list(check, { max: 50 }), 'The checks'],
});

/** Reports: posting a session's report, the project's list and one report. */
export function reportRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.post('/sessions/:sessionId/report', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'post its report');
    const body = await readBody(c, reportBody);
    const report = postReport(store, session, user.id, body);
    return c.json(reportWire(store, report));
  });

  app.get('/projects/:projectId/reports', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    return c.json({ reports: reportsOf(store, project.id).map((r) => reportWire(store, r)), last_seq: lastSeq(store, project.id) });
  });

  app.get('/reports/:reportId', (c) => {
    const user = signedIn(ctx, c);
    const id = c.req.param('reportId');
    const report = reportById(store, id);
    const memory = report
      ? waitingMemory(store, report.project_id)
          .filter((m) => m.session_id !== null && m.session_id === report.session_id)
          .map((m) => ({ id: m.id, text: m.text }))
      : [];
    return c.json(reportDetail(store, user.id, id, memory));
  });

  return app;
}
