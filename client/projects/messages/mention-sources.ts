// Who and what the "@" suggestions offer, built from the loose answers of the server.
import { botNote, type Candidate, type Sources } from './mentions.ts';

type Row = Record<string, unknown>;
const rows = (value: unknown): Row[] => (Array.isArray(value) ? value.filter((r): r is Row => typeof r === 'object' && r !== null) : []);
const str = (value: unknown): string => (typeof value === 'string' ? value : '');

export interface MemberLike {
  user: { id: string; display_name: string };
  role: string;
}

/** Members other than the reader, guests left out; presence "here now" or "away" where known. */
export function peopleCandidates(members: readonly MemberLike[], readerId: string, here: ReadonlySet<string> | null): Candidate[] {
  return members
    .filter((m) => m.user.id !== readerId && m.role !== 'guest' && m.user.display_name.trim())
    .map((m) => ({
      kind: 'person' as const,
      id: m.user.id,
      name: m.user.display_name,
      ...(here ? { note: here.has(m.user.id) ? 'here now' : 'away' } : {}),
    }));
}

/** Enabled bots that answer messages and are open to the project or owned by the reader. */
export function botCandidates(bots: unknown, readerId: string): Candidate[] {
  return rows(bots)
    .filter((b) => b.enabled !== false && b.answers_messages !== false)
    .filter((b) => b.audience === 'project' || b.open === true || str((b.owner as Row | undefined)?.id) === readerId || str(b.owner_id) === readerId)
    .map((b) => ({ kind: 'bot' as const, id: str(b.id), name: str(b.name) || str(b.display_name), note: botNote(str(b.job)) }))
    .filter((b) => b.id && b.name);
}

/** Agents on the reader's own online machines that share a folder, each agent once, the remembered machine first. */
export function agentCandidates(machines: unknown, rememberedMachineId: string | null): Candidate[] {
  const list = rows(machines).filter((m) => m.online === true && Array.isArray(m.shares) && m.shares.some((s) => typeof s === 'string'));
  list.sort((a, b) => Number(b.id === rememberedMachineId) - Number(a.id === rememberedMachineId));
  const seen = new Set<string>();
  const out: Candidate[] = [];
  for (const m of list) {
    const folder = (m.shares as unknown[]).find((s): s is string => typeof s === 'string') ?? '';
    for (const a of rows(m.agents)) {
      const agent = str(a.id);
      const name = str(a.name) || agent;
      if (!agent || seen.has(agent)) continue;
      seen.add(agent);
      out.push({ kind: 'agent', id: `${str(m.id)}/${agent}`, name, note: 'answers here, as yours', ask: { machine_id: str(m.id), agent, folder } });
    }
  }
  return out;
}

export interface TaskLike {
  id: string;
  key: string;
  title: string;
  state: string;
  created_at: string;
}

/** Tasks neither cancelled nor completed, newest first. */
export function taskCandidates(tasks: readonly TaskLike[]): Candidate[] {
  return tasks
    .filter((t) => t.state !== 'cancelled' && t.state !== 'completed')
    .slice()
    .sort((a, b) => Date.parse(b.created_at) - Date.parse(a.created_at))
    .map((t) => ({ kind: 'task' as const, id: t.id, name: t.key, title: t.title, state: t.state }));
}

export function sources(parts: Partial<Sources>): Sources {
  return { people: parts.people ?? [], bots: parts.bots ?? [], agents: parts.agents ?? [], tasks: parts.tasks ?? [] };
}
