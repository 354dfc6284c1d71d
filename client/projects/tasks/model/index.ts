// Tasks as the client reads them: typed records, states and the texts every tasks view shares.
export * from './task.ts';
export * from './states.ts';
export * from './people.ts';
export * from './lease.ts';
export * from './due.ts';
export * from './needs.ts';
export * from './actions.ts';
export * from './labels.ts';
export * from './sizes.ts';
export * from './words.ts';
export * from './refusal.ts';
export * from './sentences.ts';
