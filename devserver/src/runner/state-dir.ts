// The runner's state folder: its machine credential, the folders it shares, the agents added by
// command, and the worktrees of its sessions.
import { chmodSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { AddedAgent } from './agents.ts';

export const defaultStateDir = (): string => path.join(tmpdir(), 'dovrel-runner');

export interface Credential {
  server: string;
  machine_id: string;
  name: string;
  credential: string;
}

export class StateDir {
  constructor(readonly dir: string) {}

  private file(name: string): string {
    return path.join(this.dir, name);
  }

  private read<T>(name: string, fallback: T): T {
    try {
      return JSON.parse(readFileSync(this.file(name), 'utf8')) as T;
    } catch {
      return fallback;
    }
  }

  /** Written whole and then moved in place; the credential file is readable by its owner only. */
  private write(name: string, value: unknown, secret = false): void {
    mkdirSync(this.dir, { recursive: true, mode: 0o700 });
    const temp = this.file(`.${name}.new`);
    writeFileSync(temp, `${JSON.stringify(value, null, 2)}\n`, { mode: secret ? 0o600 : 0o644 });
    if (secret) chmodSync(temp, 0o600);
    renameSync(temp, this.file(name));
  }

  credential(): Credential | null {
    const c = this.read<Credential | null>('machine.json', null);
    return c && typeof c.credential === 'string' && typeof c.machine_id === 'string' ? c : null;
  }

  saveCredential(credential: Credential): void {
    this.write('machine.json', credential, true);
  }

  shares(): string[] {
    const list = this.read<unknown>('shares.json', []);
    return Array.isArray(list) ? list.filter((s): s is string => typeof s === 'string') : [];
  }

  share(folder: string): string[] {
    const shares = this.shares();
    if (!shares.includes(folder)) shares.push(folder);
    this.write('shares.json', shares);
    return shares;
  }

  addedAgents(): AddedAgent[] {
    const list = this.read<unknown>('agents.json', []);
    return Array.isArray(list) ? (list as AddedAgent[]).filter((a) => typeof a?.id === 'string' && typeof a.command === 'string') : [];
  }

  saveAddedAgents(agents: AddedAgent[]): void {
    this.write('agents.json', agents);
  }

  /** A session's worktree; session ids are checked so that none can point outside the folder. */
  worktree(sessionId: string): string {
    if (!/^[A-Za-z0-9_-]{1,64}$/.test(sessionId)) throw new Error('That session id is not one this runner accepts.');
    return path.join(this.dir, 'worktrees', sessionId);
  }

  hasWorktree(sessionId: string): boolean {
    return existsSync(this.worktree(sessionId));
  }
}
