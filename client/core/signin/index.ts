// Sign-in: the sign-in state for the whole app, the sign-in screen and the name prompt.
export { SessionProvider, startSession } from './SessionProvider.tsx';
export type { SessionStore } from './session-store.ts';
export { useSession, type Session } from './session-context.ts';
export type { SessionStatus } from './session-store.ts';
export { SignInScreen } from './SignInScreen.tsx';
export { NamePrompt } from './NamePrompt.tsx';
export { askNamePending, signInScreenHeld, signInScreenWanted } from './after-sign-in.ts';
