// The composer's pure rules: sending and queuing, attachments, prompts, start requests and pickers.
export * from './attachments.ts';
export * from './queue.ts';
export * from './message.ts';
export * from './start-request.ts';
export * from './pickers.ts';
export * from './controls.ts';
