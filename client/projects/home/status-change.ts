// Asking the server for another project status, then reading the projects again and saying so.
import { api } from '../../core/api/catalogue.ts';
import type { Project } from '../../core/api/types.ts';
import { messageOf } from '../../core/account/use-load.ts';
import { notice } from '../../core/ui/notice.ts';
import { statusOf, statusWord } from '../shared/project-rules.ts';
import { statusToast } from './general-rules.ts';

export async function changeStatus(project: Project, status: string, reloadProjects: () => Promise<void>): Promise<boolean> {
  if (statusOf(project.status) === status) return true;
  try {
    await api.setProjectStatus(project.id, status);
  } catch (err) {
    notice({ title: 'The status did not change', detail: messageOf(err, '') || undefined, tone: 'red' });
    return false;
  }
  await reloadProjects();
  notice({ title: statusToast(project.name, statusWord(status)) });
  return true;
}
