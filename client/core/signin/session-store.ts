// The sign-in state: status and the signed-in person, with the calls that start and end a sign-in.
// Kept outside React so its rules are tested directly; SessionProvider adapts it.
import type { SignUpInput } from '../api/account.ts';
import type { LinkResult, Me, SignInAnswer } from '../api/types.ts';
import { afterLink } from './after-link.ts';

export type SessionStatus = 'loading' | 'signed-in' | 'signed-out';

export interface SessionSnapshot {
  status: SessionStatus;
  me: Me | null;
}

/** The server calls and the token storage the state needs; the app passes the api catalogue and prefs. */
export interface SessionDeps {
  me(): Promise<Me>;
  signIn(email: string, password: string): Promise<SignInAnswer>;
  signUp(input: SignUpInput): Promise<SignInAnswer>;
  joinFromInvite(invite_token: string, email: string, display_name: string): Promise<SignInAnswer>;
  oauthRedeem(code: string): Promise<SignInAnswer>;
  openLink(token: string, password: string | null): Promise<LinkResult>;
  signInWithCode(email: string, code: string): Promise<LinkResult>;
  signOut(): Promise<unknown>;
  token(): string | null;
  setToken(token: string | null): void;
  /** Marks that the new account is still to be asked for a name. */
  setAskName(on: boolean): void;
}

export class SessionStore {
  private snapshot: SessionSnapshot;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: SessionDeps) {
    this.snapshot = { status: deps.token() ? 'loading' : 'signed-out', me: null };
  }

  get(): SessionSnapshot {
    return this.snapshot;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(next: SessionSnapshot): void {
    if (next.status === this.snapshot.status && next.me === this.snapshot.me) return;
    this.snapshot = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Forgets the token and the person; registered as the request layer's sign-out hook. */
  readonly clear = (): void => {
    this.deps.setToken(null);
    this.set({ status: 'signed-out', me: null });
  };

  /**
   * Reloads `me`. A failure keeps the stored token; it signs out only a state still loading, so a
   * signed-in view rides out a passing failure. (A 401 has already cleared through the hook.)
   */
  readonly refresh = async (): Promise<Me | null> => {
    if (!this.deps.token()) {
      this.clear();
      return null;
    }
    try {
      const me = await this.deps.me();
      this.set({ status: 'signed-in', me });
      return me;
    } catch {
      if (this.deps.token() && this.snapshot.status === 'loading') this.set({ status: 'signed-out', me: null });
      return null;
    }
  };

  private async keep(answer: SignInAnswer): Promise<void> {
    this.deps.setToken(answer.token);
    await this.refresh();
  }

  readonly signIn = async (email: string, password: string): Promise<void> => this.keep(await this.deps.signIn(email, password));
  readonly signUp = async (input: SignUpInput): Promise<void> => this.keep(await this.deps.signUp(input));
  readonly joinFromInvite = async (invite_token: string, email: string, display_name: string): Promise<void> =>
    this.keep(await this.deps.joinFromInvite(invite_token, email, display_name));
  readonly redeemOAuth = async (code: string): Promise<void> => this.keep(await this.deps.oauthRedeem(code));

  /**
   * A link result whose next step is the "confirmed" card keeps the token but waits to load `me`
   * until the person leaves that card (`refresh`), so the card is not swept away by the app.
   */
  private async keepLink(result: LinkResult): Promise<LinkResult> {
    const next = afterLink(result);
    this.deps.setToken(result.token);
    // Set before `me` loads, so the frame shows the name prompt the moment the person is signed in.
    if (next.askName) this.deps.setAskName(true);
    if (!next.confirmed) await this.refresh();
    return result;
  }

  readonly openLink = async (token: string, password: string | null = null): Promise<LinkResult> =>
    this.keepLink(await this.deps.openLink(token, password));
  readonly signInWithCode = async (email: string, code: string): Promise<LinkResult> =>
    this.keepLink(await this.deps.signInWithCode(email, code));

  readonly signOut = async (): Promise<void> => {
    try {
      await this.deps.signOut();
    } catch {
      // Signing out here must work even when the server cannot be told.
    }
    this.clear();
  };
}
