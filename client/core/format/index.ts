export * from './people.ts';
export * from './time.ts';
export * from './words.ts';
