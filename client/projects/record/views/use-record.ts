// Loaders of the context and record, each kept current by the project's record events.
import { useCallback } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { isServerError } from '../../../core/http/server-error.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { readChangelog, readDecisions, readInstructions, readMemory } from '../model/read.ts';

export const useMemory = (projectId: string) =>
  useProjectLoader(projectId, useCallback(async () => readMemory(await api.memory(projectId)), [projectId]), eventFilters.record);
export const useDecisions = (projectId: string) =>
  useProjectLoader(projectId, useCallback(async () => readDecisions(await api.decisions(projectId)), [projectId]), eventFilters.record);
export const useInstructions = (projectId: string) =>
  useProjectLoader(projectId, useCallback(async () => readInstructions(await api.instructions(projectId)), [projectId]), eventFilters.record);
export const useChangelog = (projectId: string) =>
  useProjectLoader(projectId, useCallback(async () => readChangelog(await api.changelog(projectId)), [projectId]), eventFilters.record);
/** Read again whenever memory, decisions or instructions change. */
export const useAgentContext = (projectId: string) =>
  useProjectLoader(
    projectId,
    useCallback(async () => {
      const a = (await api.agentContext(projectId)) as Record<string, unknown>;
      const text = typeof a.text === 'string' ? a.text : '';
      return { text, words: typeof a.words === 'number' ? a.words : (text.match(/\S+/g) ?? []).length };
    }, [projectId]),
    eventFilters.record,
  );

/** The server's words for a refusal, or the fallback when there was no answer. */
export const failure = (err: unknown, fallback: string): string => (isServerError(err) && err.status > 0 && err.message ? err.message : fallback);
