// One Canvas load: the references plus, unless the project is a draft, its tasks, reports and
// decisions; read again after reference, task, report and decision events.
import { api } from '../../../core/api/catalogue.ts';
import { prefixFilter } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import {
  parseActivity,
  parseComments,
  parseDecisions,
  parseReferences,
  parseReports,
  parseTasks,
  type ActivityItem,
  type CanvasDecision,
  type CanvasReport,
  type CanvasTask,
  type Reference,
  type ReferenceComment,
} from '../model/reference.ts';

export interface CanvasData {
  references: Reference[];
  tasks: CanvasTask[];
  reports: CanvasReport[];
  decisions: CanvasDecision[];
  last_seq: number;
}

const canvasEvents = prefixFilter('reference.', 'task.', 'report.', 'decision.');
const seqOf = (answer: unknown): number | null => {
  const seq = (answer as { last_seq?: unknown } | null)?.last_seq;
  return typeof seq === 'number' ? seq : null;
};

export function useCanvasData(projectId: string, draft: boolean) {
  return useProjectLoader<CanvasData>(
    projectId,
    async () => {
      const [refs, tasks, reports, decisions] = await Promise.all([
        api.references(projectId),
        draft ? null : api.tasks(projectId),
        draft ? null : api.reports(projectId),
        draft ? null : api.decisions(projectId),
      ]);
      return {
        references: parseReferences(refs),
        tasks: parseTasks(tasks),
        reports: parseReports(reports),
        decisions: parseDecisions(decisions),
        last_seq: seqOf(tasks) ?? seqOf(refs) ?? 0,
      };
    },
    canvasEvents,
    draft ? 'draft' : 'project',
  );
}

export function useReferenceComments(projectId: string, referenceId: string | null) {
  return useProjectLoader<{ comments: ReferenceComment[]; last_seq: number }>(
    referenceId ? projectId : null,
    async () => {
      const answer = await api.referenceComments(projectId, referenceId ?? '');
      return { comments: parseComments(answer), last_seq: seqOf(answer) ?? 0 };
    },
    (e) => e.kind === 'reference.commented' || e.kind === 'reference.deleted',
    referenceId,
  );
}

export function useCanvasActivity(projectId: string) {
  return useProjectLoader<{ items: ActivityItem[]; last_seq: number }>(
    projectId,
    async () => {
      const answer = await api.canvasActivity(projectId);
      return { items: parseActivity(answer), last_seq: seqOf(answer) ?? 0 };
    },
    prefixFilter('reference.'),
  );
}
