// The sign-in state as views read it.
import { createContext, useContext } from 'react';
import type { SignUpInput } from '../api/account.ts';
import type { LinkResult, Me } from '../api/types.ts';
import type { SessionStatus } from './session-store.ts';

export interface Session {
  status: SessionStatus;
  me: Me | null;
  refresh(): Promise<Me | null>;
  signIn(email: string, password: string): Promise<void>;
  signUp(input: SignUpInput): Promise<void>;
  joinFromInvite(invite_token: string, email: string, display_name: string): Promise<void>;
  redeemOAuth(code: string): Promise<void>;
  openLink(token: string, password?: string | null): Promise<LinkResult>;
  signInWithCode(email: string, code: string): Promise<LinkResult>;
  signOut(): Promise<void>;
}

export const SessionContext = createContext<Session | null>(null);

export function useSession(): Session {
  const session = useContext(SessionContext);
  if (!session) throw new Error('useSession must be used inside SessionProvider');
  return session;
}
