import { useEffect } from 'react';
import { api } from '../api/catalogue.ts';
import type { Project } from '../api/types.ts';
import { eventFilters } from '../loaders/filters.ts';
import { useProjectLoader } from '../loaders/use-project-loader.ts';
import { onSignal } from '../prefs/signals.ts';
import { useConversations } from '../streams/use-conversations.ts';
import { directUnread, discussUnread } from './rail-dots.ts';

export function useRailDots(workspaceId: string, project: Project | null): { discuss: boolean; people: boolean } {
  const projectId = project && project.status !== 'draft' ? project.id : null;
  const threads = useProjectLoader(projectId, () => api.threads(projectId ?? ''), eventFilters.threads);
  const { reload } = threads;
  useEffect(() => onSignal('discuss-read', () => void reload()), [reload]);
  const conversations = useConversations(workspaceId);
  return { discuss: discussUnread(threads.data), people: directUnread(conversations.conversations, Date.now()) };
}
