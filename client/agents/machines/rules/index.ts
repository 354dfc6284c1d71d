// Machines, runners and agents: the pure rules behind the Machines pages and dialogs.
export * from './types.ts';
export * from './cards.ts';
export * from './activity.ts';
export * from './join.ts';
export * from './agents.ts';
