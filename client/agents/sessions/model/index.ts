// The session model shared by every view of agent work: records, states, agents, audience,
// the Sessions page pipeline and activity lines.
export * from './types.ts';
export * from './agents.ts';
export * from './states.ts';
export * from './audience.ts';
export * from './list.ts';
export * from './rows.ts';
export * from './activity.ts';
export * from './templates.ts';
