// The session fold and the describers a session page calls.
export * from './types.ts';
export { appendEvent, applyEvent, applyRecordState, createFold, lastSteps, foldEvents, isChecklistTool, isSecretsCommand, type FoldState } from './fold.ts';
export { currentChoiceName, emptySettings } from './settings.ts';
export { withoutScheme } from './browser.ts';
export * from './steps.ts';
export * from './search.ts';
export * from './line-diff.ts';
export * from './pull-news.ts';
export * from './layout.ts';
export * from './who.ts';
export * from './frame.ts';
export * from './detail.ts';
export * from './session-page.ts';
export { backFill, browserSlicer, tailStart, TAIL_EVENTS, type BackFill, type EarlierPage, type ReadEarlier, type Slicer } from './back-fill.ts';
