// Sign-in: session state, the sign-in screen and the name prompt.
// Placeholder exports so other parts of the app can import while this fills in.
import type { ReactNode } from "react";

export type SessionStatus = "loading" | "signed-in" | "signed-out";

export interface Session {
  status: SessionStatus;
  me: unknown;
  signOut(): Promise<void>;
  refresh(): Promise<void>;
}

export function SessionProvider(props: { children?: ReactNode }): ReactNode {
  return props.children ?? null;
}

export function useSession(): Session {
  return { status: "loading", me: null, signOut: async () => {}, refresh: async () => {} };
}

export function SignInScreen(): ReactNode {
  return null;
}

export function NamePrompt(): ReactNode {
  return null;
}

export function askNamePending(): boolean {
  return false;
}
