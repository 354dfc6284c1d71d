// Direct conversations, and machines with the coding agents found on them.
import { del, enc, file, fileName, get, patch, post, put, query, utcOffsetMinutes, type Call } from './call.ts';
import type { Answer, ConversationDetail, ConversationList, JoinToken, MachineAnswer } from './types.ts';

export interface NewDirectMessage {
  body: string;
  reply_to?: string | null;
  cards?: unknown[];
  files?: string[];
}

export type MuteChoice = { mute: 'off' | 'always' } | { mute: 'until'; until: string };

export interface TeamMachineChanges {
  name: string;
  slots: number;
  labels: string[];
}

export const PASTED_DIRECT_FILE_NAME = 'pasted';

const conversation = (conversationId: string): string => `/conversations/${conversationId}`;
const directMessage = (conversationId: string, messageId: string): string =>
  `${conversation(conversationId)}/messages/${messageId}`;
// Agent ids may hold "/" and are encoded into one segment.
const agent = (machineId: string, agentId: string): string => `/machines/${machineId}/agents/${enc(agentId)}`;

export const directCalls = {
  conversations: (workspaceId: string) => get<ConversationList>(`/workspaces/${workspaceId}/conversations`),
  openConversation: (workspaceId: string, userId: string) =>
    post<Answer>(`/workspaces/${workspaceId}/conversations`, { with: userId }),
  conversation: (conversationId: string) => get<ConversationDetail>(conversation(conversationId)),
  sendDirect: (conversationId: string, input: NewDirectMessage) =>
    post<Answer>(`${conversation(conversationId)}/messages`, {
      body: input.body,
      reply_to: input.reply_to ?? null,
      cards: input.cards ?? [],
      files: input.files ?? [],
    }),
  editDirect: (conversationId: string, messageId: string, body: string) =>
    patch(directMessage(conversationId, messageId), { body }),
  deleteDirect: (conversationId: string, messageId: string) => del(directMessage(conversationId, messageId)),
  reactDirect: (conversationId: string, messageId: string, emoji: string, on: boolean) =>
    post(`${directMessage(conversationId, messageId)}/reactions`, { emoji, on }),
  madeFrom: (conversationId: string, messageId: string, card: { kind: 'thread' | 'task'; id: string }) =>
    post(`${directMessage(conversationId, messageId)}/made`, { card: { kind: card.kind, id: card.id } }),
  readDirect: (conversationId: string, seq: number) => post(`${conversation(conversationId)}/read`, { seq }),
  unreadDirect: (conversationId: string) => post(`${conversation(conversationId)}/unread`),
  muteDirect: (conversationId: string, choice: MuteChoice) => put<Answer>(`${conversation(conversationId)}/mute`, choice),
  /** Sent by the request function with the file as the body; a nameless file is stored as "pasted". */
  uploadDirect: (conversationId: string, blob: Blob): Call<Answer> =>
    post<Answer>(`${conversation(conversationId)}/files${query({ name: fileName(blob) || PASTED_DIRECT_FILE_NAME })}`, blob),
  directFile: (conversationId: string, fileId: string) => file(`${conversation(conversationId)}/files/${fileId}`),
  dropDirectFile: (conversationId: string, fileId: string) => del(`${conversation(conversationId)}/files/${fileId}`),
};

export const machineCalls = {
  machines: () => get<Answer[]>('/machines'),
  teamMachines: (workspaceId: string) => get<Answer[]>(`/workspaces/${workspaceId}/machines`),
  /** `offset` is the local time zone's offset from UTC in minutes, east positive. */
  machineActivity: (workspaceId: string, since: string, offset: number = utcOffsetMinutes()) =>
    get<Answer>(`/workspaces/${workspaceId}/machines/activity${query({ since, offset })}`),
  runnerInstaller: () => get<Answer>('/machines/installer'),
  mailInstaller: () => post('/machines/installer/mail'),
  newJoinToken: () => post<JoinToken>('/machines/join-tokens'),
  newTeamJoinToken: (workspaceId: string) => post<JoinToken>(`/workspaces/${workspaceId}/machines/join-tokens`),
  changeTeamMachine: (workspaceId: string, machineId: string, changes: TeamMachineChanges) =>
    patch(`/workspaces/${workspaceId}/machines/${machineId}`, {
      name: changes.name,
      slots: changes.slots,
      labels: changes.labels,
    }),
  removeTeamMachine: (workspaceId: string, machineId: string) =>
    del(`/workspaces/${workspaceId}/machines/${machineId}`),
  renameMachine: (machineId: string, name: string) => patch(`/machines/${machineId}`, { name }),
  removeMachine: (machineId: string) => del(`/machines/${machineId}`),
  checkAgent: (machineId: string, command: string) => post<Answer>(`/machines/${machineId}/agents/check`, { command }),
  addAgent: (machineId: string, name: string, command: string) =>
    post<Answer>(`/machines/${machineId}/agents`, { name, command }),
  changeAgent: (machineId: string, agentId: string, command: string) =>
    patch<Answer>(agent(machineId, agentId), { command }),
  recheckAgent: (machineId: string, agentId: string) => post<Answer>(`${agent(machineId, agentId)}/check`),
  removeAgent: (machineId: string, agentId: string) => del(agent(machineId, agentId)),
  lookForAgents: (machineId: string) => post<MachineAnswer>(`/machines/${machineId}/look-again`),
  sharedFiles: (machineId: string, folder: string, text: string) =>
    get<Answer>(`/machines/${machineId}/files${query({ folder, query: text })}`),
  sharedBranches: (machineId: string, folder: string) =>
    get<Answer>(`/machines/${machineId}/branches${query({ folder })}`),
};
