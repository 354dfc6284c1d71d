// What the dialog reads of a project: its tasks, labels, members (without guests) and references.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { parseLabels, parseTasks, type Label, type Task } from '../model/index.ts';
import { parseReferenceChoices, type ReferenceChoice } from './references.ts';

export interface ProjectData {
  tasks: Task[];
  labels: Label[];
  people: Person[];
  references: ReferenceChoice[];
  loaded: boolean;
}

const EMPTY: ProjectData = { tasks: [], labels: [], people: [], references: [], loaded: false };

export function useProjectData(projectId: string | null): ProjectData & { addLabel(label: Label): void; addTask(task: Task): void } {
  const [data, setData] = useState<{ projectId: string | null; data: ProjectData }>({ projectId, data: EMPTY });
  useEffect(() => {
    setData({ projectId, data: EMPTY });
    if (!projectId) return;
    let live = true;
    const settle = <T,>(promise: Promise<T>): Promise<T | null> => promise.then((v) => v, () => null);
    Promise.all([
      settle(api.tasks(projectId)),
      settle(api.labels(projectId)),
      settle(api.projectPeople(projectId)),
      settle(api.references(projectId)),
    ]).then(([tasks, labels, people, references]) => {
      if (!live) return;
      const members = (people?.people ?? []).filter((p) => (p as Record<string, unknown>).workspace_role !== 'guest');
      setData({
        projectId,
        data: {
          tasks: parseTasks(tasks),
          labels: parseLabels(labels),
          people: members,
          references: parseReferenceChoices(references),
          loaded: true,
        },
      });
    });
    return () => {
      live = false;
    };
  }, [projectId]);
  const shown = data.projectId === projectId ? data.data : EMPTY;
  return {
    ...shown,
    addLabel: (label) => setData((d) => ({ ...d, data: { ...d.data, labels: [...d.data.labels, label] } })),
    addTask: (task) => setData((d) => ({ ...d, data: { ...d.data, tasks: [...d.data.tasks.filter((t) => t.number !== task.number), task] } })),
  };
}
