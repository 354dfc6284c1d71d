// The runner of one machine: dials out to the server's /runner channel with its credential, offers
// its agents and folders, and plays the turns of its sessions in git worktrees.
import { existsSync, mkdirSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import WebSocket from 'ws';
import { checkAgent, checkFailure } from './acp-check.ts';
import { addedOffer, KNOWN_AGENTS, sessionOptions, type OfferedAgent } from './agents.ts';
import { branchExists, commitAll, git, isRepository, mustGit, safeBranch, worktreesOf } from './git.ts';
import { sessionName } from '../text/session-name.ts';
import type { StateDir } from './state-dir.ts';
import { playDraftTurn } from './draft-turn.ts';
import { playWordsTurn } from './words-turn.ts';
import { playPullTurn, readFix } from './pull-turn.ts';
import { keepWhatChanged, playTurn, Stopped, type Update } from './turn.ts';
import { readSecrets, readSetup, runSetup } from './setup.ts';
import { branchState, mergeBranch } from './merge.ts';
import { playReviewTurn, type ReviewAsk } from './review-turn.ts';
import { playThreadTurn } from './thread-turn.ts';

export const RUNNER_VERSION = '0.1.0';
const BACKOFF_MS = [500, 1000, 2000, 5000];

export interface RunnerOptions {
  server: string;
  state: StateDir;
  paceMs: number;
  log(line: string): void;
}

interface SessionPlay {
  controller: AbortController | null;
  playing: Promise<void> | null;
  asks: Map<string, (optionId: string | null) => void>;
  /** Turns that wait for a secrets ask, by the ask's id: the opened values, or null when not opened. */
  secretAsks: Map<string, (opened: Record<string, string> | null) => void>;
  mode: string;
  model: string | null;
  effort: string | null;
  turns: number;
  base: string | null;
  /** How far a draft project's talk got; null until this runner plays one of its turns. */
  draftStage: number | null;
}

export function machineFacts() {
  return {
    os: os.type(),
    arch: os.arch(),
    cores: os.cpus().length,
    memory_mb: Math.round(os.totalmem() / (1024 * 1024)),
    runner_version: RUNNER_VERSION,
  };
}

export function channelAddress(server: string): string {
  const url = new URL('/runner', server);
  url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
  return url.toString();
}

/** Joins this machine with a join token; the credential is kept in the state folder. */
export function joinMachine(server: string, state: StateDir, token: string, name: string): Promise<{ machine_id: string; name: string }> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(channelAddress(server));
    ws.on('open', () => ws.send(JSON.stringify({ type: 'join', token, name, machine: machineFacts() })));
    ws.on('message', (data) => {
      const message = JSON.parse(String(data)) as Record<string, string>;
      if (message.type === 'joined') {
        state.saveCredential({ server, machine_id: message.machine_id, name: message.name, credential: message.credential });
        resolve({ machine_id: message.machine_id, name: message.name });
      } else if (message.type === 'refused') {
        reject(new Error(message.message));
      }
      ws.close();
    });
    ws.on('error', (err) => reject(new Error(`Could not reach ${server}: ${err.message}`)));
    ws.on('close', () => reject(new Error('The server closed the channel without an answer.')));
  });
}

export class Runner {
  private ws: WebSocket | null = null;
  private attempt = 0;
  private stopped = false;
  private retry: NodeJS.Timeout | null = null;
  private readonly sessions = new Map<string, SessionPlay>();
  private readonly threadTurns = new Set<AbortController>();
  /** Worktrees are made and removed one at a time: an ended session's branch moves to its successor. */
  private worktreeWork: Promise<unknown> = Promise.resolve();
  /** Settles when the runner stops for good: 0 when asked to, 3 when the server refused it. */
  readonly done: Promise<number>;
  private finish!: (code: number) => void;

  constructor(private readonly options: RunnerOptions) {
    this.done = new Promise((resolve) => (this.finish = resolve));
  }

  private agents(): OfferedAgent[] {
    return [...KNOWN_AGENTS, ...this.options.state.addedAgents().map(addedOffer)];
  }

  private get machineName(): string {
    return this.options.state.credential()?.name ?? 'this machine';
  }

  start(): void {
    const credential = this.options.state.credential();
    if (!credential) {
      this.options.log('dovrel: this machine is not joined yet. Run: dovrel machine join <token>');
      this.finish(3);
      return;
    }
    this.connect(credential.credential);
  }

  private connect(credential: string): void {
    if (this.stopped) return;
    const ws = new WebSocket(channelAddress(this.options.server));
    this.ws = ws;
    ws.on('open', () => {
      ws.send(JSON.stringify({ type: 'hello', credential, machine: machineFacts(), shares: this.options.state.shares(), agents: this.agents() }));
    });
    ws.on('message', (data) => {
      let message: Record<string, unknown>;
      try {
        message = JSON.parse(String(data)) as Record<string, unknown>;
      } catch {
        return;
      }
      void this.received(message).catch((err: unknown) => this.options.log(`dovrel: ${err instanceof Error ? err.message : String(err)}`));
    });
    ws.on('error', () => {});
    ws.on('close', () => {
      if (this.ws !== ws) return;
      this.ws = null;
      this.abortAll();
      if (this.stopped) return;
      const wait = BACKOFF_MS[Math.min(this.attempt, BACKOFF_MS.length - 1)];
      this.attempt++;
      this.retry = setTimeout(() => this.connect(credential), wait);
    });
  }

  stop(): void {
    this.stopped = true;
    if (this.retry) clearTimeout(this.retry);
    this.abortAll();
    this.ws?.close(1000, 'stopping');
    this.finish(0);
  }

  private abortAll(): void {
    for (const play of this.sessions.values()) play.controller?.abort();
    for (const turn of this.threadTurns) turn.abort();
  }

  private send(message: Record<string, unknown>): void {
    if (this.ws?.readyState === WebSocket.OPEN) this.ws.send(JSON.stringify(message));
  }

  private reply(message: Record<string, unknown>, answer: Record<string, unknown>): void {
    this.send({ type: 'reply', request_id: message.request_id, ...answer });
  }

  private oneAtATime<T>(work: () => Promise<T>): Promise<T> {
    const next = this.worktreeWork.then(work, work);
    this.worktreeWork = next.catch(() => {});
    return next;
  }

  private play(sessionId: string): SessionPlay {
    let play = this.sessions.get(sessionId);
    if (!play) {
      play = { controller: null, playing: null, asks: new Map(), secretAsks: new Map(), mode: 'ask', model: null, effort: null, turns: 0, base: null, draftStage: null };
      this.sessions.set(sessionId, play);
    }
    return play;
  }

  private async received(message: Record<string, unknown>): Promise<void> {
    switch (message.type) {
      case 'welcome':
        this.attempt = 0;
        this.options.log(`dovrel: ${String(message.name)} is online at ${this.options.server}`);
        return;
      case 'refused':
        this.options.log(`dovrel: ${String(message.message)}`);
        this.stopped = true;
        this.ws?.close();
        this.abortAll();
        this.finish(3);
        return;
      case 'turn':
        return this.turn(message);
      case 'answer': {
        const play = this.sessions.get(String(message.session_id));
        const waiting = play?.asks.get(String(message.request_id));
        waiting?.(typeof message.option_id === 'string' ? message.option_id : null);
        return;
      }
      case 'secrets_answer': {
        const waiting = this.sessions.get(String(message.session_id))?.secretAsks.get(String(message.ask_id));
        waiting?.(message.state === 'approved' ? readSecrets(message.secrets) : null);
        return;
      }
      case 'cancel':
        this.sessions.get(String(message.session_id))?.controller?.abort();
        return;
      case 'option': {
        const play = this.play(String(message.session_id));
        const value = String(message.value);
        if (message.option_id === 'mode') play.mode = value;
        if (message.option_id === 'model') play.model = value;
        if (message.option_id === 'effort') play.effort = value;
        return;
      }
      case 'end':
        return this.end(String(message.session_id));
      case 'discard':
        return this.discard(message);
      case 'files':
        return this.files(message);
      case 'branches':
        return this.branches(message);
      case 'branch':
        return this.branch(message);
      case 'merge':
        return this.merge(message);
      case 'check_agent': {
        const check = await checkAgent(String(message.command ?? ''), os.homedir());
        return this.reply(message, { ok: true, check });
      }
      case 'add_agent':
        return this.addAgent(message);
      case 'remove_agent': {
        const state = this.options.state;
        state.saveAddedAgents(state.addedAgents().filter((a) => a.id !== message.id));
        return this.reply(message, { ok: true, agents: this.agents() });
      }
      case 'look_again':
        return this.reply(message, { ok: true, agents: this.agents() });
      case 'thread_turn':
        return this.threadTurn(message);
    }
  }

  /** An agent asked in a Discuss thread answers in words, reading only a folder this machine shares. */
  private async threadTurn(message: Record<string, unknown>): Promise<void> {
    const folder = typeof message.folder === 'string' && message.folder !== '' ? message.folder : null;
    if (folder !== null && !this.options.state.shares().includes(folder)) return this.reply(message, { ok: false, message: 'The folder could not be read.' });
    const agent = this.agents().find((a) => a.id === message.agent);
    if (!agent) return this.reply(message, { ok: false, message: 'That agent is not on this machine.' });
    const controller = new AbortController();
    this.threadTurns.add(controller);
    try {
      const body = await playThreadTurn({
        folder,
        agentName: agent.name,
        question: String(message.question ?? ''),
        asker: String(message.asker ?? ''),
        paceMs: this.options.paceMs,
        signal: controller.signal,
      });
      this.reply(message, { ok: true, body });
    } catch (err) {
      if (!(err instanceof Stopped)) this.reply(message, { ok: false, message: err instanceof Error ? err.message : String(err) });
    } finally {
      this.threadTurns.delete(controller);
    }
  }

  private async addAgent(message: Record<string, unknown>): Promise<void> {
    const id = String(message.id ?? '');
    const name = String(message.name ?? '').trim();
    const command = String(message.command ?? '').trim();
    const check = await checkAgent(command, os.homedir());
    if (check.result !== 'answered') return this.reply(message, { ok: false, message: checkFailure(check, this.machineName), check });
    const state = this.options.state;
    const others = state.addedAgents().filter((a) => a.id !== id);
    state.saveAddedAgents([...others, { id, name: name || check.name || 'Agent', command, version: check.version }]);
    this.reply(message, { ok: true, agents: this.agents(), check });
  }

  /** Makes (or finds again) the worktree of a session's branch; gives its path and base commit. */
  private async worktreeFor(sessionId: string, folder: string, branch: string): Promise<{ worktree: string; base: string; baseName: string }> {
    if (!this.options.state.shares().includes(folder)) throw new Error(`This machine does not share ${folder}.`);
    if (!safeBranch(branch)) throw new Error('The branch name is not one this runner accepts.');
    if (!(await isRepository(folder))) throw new Error(`${folder} is not a git repository, so the session has no branch to work on.`);
    const worktree = this.options.state.worktree(sessionId);
    const baseName = (await git(folder, 'rev-parse', '--abbrev-ref', 'HEAD')).stdout.trim() || 'HEAD';
    if (!existsSync(worktree)) {
      mkdirSync(path.dirname(worktree), { recursive: true });
      if (await branchExists(folder, branch)) {
        // The branch moves here from an earlier session's worktree.
        for (const other of await worktreesOf(folder, branch)) await mustGit(folder, 'worktree', 'remove', '--force', other);
        await mustGit(folder, 'worktree', 'add', worktree, branch);
      } else {
        await mustGit(folder, 'worktree', 'add', '-b', branch, worktree, 'HEAD');
      }
    }
    const base = (await git(folder, 'merge-base', baseName, branch)).stdout.trim() || (await mustGit(worktree, 'rev-parse', 'HEAD')).trim();
    return { worktree, base, baseName };
  }

  private async turn(message: Record<string, unknown>): Promise<void> {
    const session = (message.session ?? {}) as Record<string, unknown>;
    const sessionId = String(session.id ?? '');
    const play = this.play(sessionId);
    if (play.playing) {
      // A turn is given once; only one cut off by a lost connection may be played again, after
      // the cut-off play has wound down.
      if (!play.controller?.signal.aborted) return;
      await play.playing;
      // Another turn may have started meanwhile.
      if (this.sessions.get(sessionId)?.playing) return;
    }
    // The server holds the session's settings; a restarted runner takes them up again from here.
    play.model = typeof session.model === 'string' ? session.model : null;
    play.effort = typeof session.effort === 'string' ? session.effort : null;
    if (typeof session.mode === 'string') play.mode = session.mode;
    play.turns = typeof message.number === 'number' && message.number > 0 ? message.number : play.turns + 1;
    const controller = new AbortController();
    play.controller = controller;
    // What a play says goes on the connection it was given on: a play cut off by a lost
    // connection must not report into the next one.
    const channel = this.ws;
    const tell = (message: Record<string, unknown>) => {
      if (this.ws === channel) this.send(message);
    };
    const send = (update: Update) => tell({ type: 'update', session_id: sessionId, update });
    const resumes = typeof message.resumes === 'number' && message.resumes > 0 ? message.resumes : 0;
    const agent = this.agents().find((a) => a.id === session.agent) ?? KNOWN_AGENTS[0];
    const text = String(message.text ?? '');
    const first = message.first === true && resumes === 0;
    const title = String(session.title ?? 'Session');
    let worktree: string | null = null;
    const body = async () => {
      try {
        const folder = String(session.folder ?? '');
        if (folder) {
          const made = await this.oneAtATime(() => this.worktreeFor(sessionId, folder, String(session.branch ?? '')));
          worktree = made.worktree;
          play.base = made.base;
          tell({ type: 'turn_started', session_id: sessionId, base: made.baseName });
        } else {
          tell({ type: 'turn_started', session_id: sessionId });
        }
        if (first) {
          send({ type: 'agent_options', options: sessionOptions(agent, { model: play.model, effort: play.effort, mode: play.mode }) });
          send({ type: 'agent_commands', commands: agent.commands });
          // The project's context comes before the first message: goal, instructions, memory, decisions.
          const context = typeof message.context === 'string' ? message.context.trim() : '';
          if (context) send({ type: 'agent_thought', text: `Read the project's context first (${context.split(/\s+/).length} words): ${contextGist(context)}` });
          if (!session.continues && session.words_only !== true) tell({ type: 'title', session_id: sessionId, title: agentTitle(text) });
        }
        const answer = (requestId: string) =>
          new Promise<string | null>((resolve, reject) => {
            const onAbort = () => {
              play.asks.delete(requestId);
              reject(new Stopped());
            };
            if (controller.signal.aborted) return onAbort();
            controller.signal.addEventListener('abort', onAbort, { once: true });
            play.asks.set(requestId, (optionId) => {
              play.asks.delete(requestId);
              controller.signal.removeEventListener('abort', onAbort);
              resolve(optionId);
            });
          });
        const secrets = readSecrets(message.secrets);
        const secretsAnswer = (askId: string) =>
          new Promise<Record<string, string> | null>((resolve, reject) => {
            // Nobody answers an ask after 15 minutes: the server lets it expire, and so does the turn.
            const timer = setTimeout(() => settle(null), 15 * 60 * 1000);
            timer.unref();
            const onAbort = () => {
              clearTimeout(timer);
              play.secretAsks.delete(askId);
              reject(new Stopped());
            };
            const settle = (opened: Record<string, string> | null) => {
              clearTimeout(timer);
              play.secretAsks.delete(askId);
              controller.signal.removeEventListener('abort', onAbort);
              resolve(opened);
            };
            if (controller.signal.aborted) return onAbort();
            controller.signal.addEventListener('abort', onAbort, { once: true });
            play.secretAsks.set(askId, settle);
          });
        const setup = readSetup(message.setup);
        if (setup && worktree && first) await runSetup({ setup, worktree, secrets, signal: controller.signal, send, tell: (m) => tell({ ...m, session_id: sessionId }) });
        const fix = readFix(message.pull);
        if (fix && worktree) {
          await playPullTurn({
            worktree,
            baseCommit: play.base,
            fix,
            notesName: `${path.basename(String(session.branch ?? '')) || sessionId}.md`,
            paceMs: this.options.paceMs,
            signal: controller.signal,
            send,
          });
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'done' });
          return;
        }
        if (session.words_only === true) {
          await playWordsTurn({ text, title, number: play.turns, paceMs: this.options.paceMs, signal: controller.signal, send });
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'done' });
          return;
        }
        if (session.drafting_project === true) {
          // A restarted runner takes the talk up at the stage its turn count suggests.
          const stage = play.draftStage ?? Math.min(Math.max(play.turns - 1, 0), 4);
          play.draftStage = await playDraftTurn({
            text,
            stage: first ? 0 : stage,
            tag: resumes > 0 ? `${play.turns}r${resumes}` : String(play.turns),
            agentName: agent.name,
            asksFirst: play.mode !== 'accept_edits',
            paceMs: this.options.paceMs,
            signal: controller.signal,
            send,
            answer,
          });
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'done' });
          return;
        }
        const review = readReviewTurn(message.review);
        if (review && worktree) {
          await playReviewTurn({
            worktree,
            baseCommit: play.base,
            branch: String(session.branch ?? ''),
            number: play.turns,
            asks: review.asks,
            pull: review.pull,
            paceMs: this.options.paceMs,
            signal: controller.signal,
            send,
            reply: (body) => review.reply_to && tell({ type: 'review_reply', session_id: sessionId, comment_id: review.reply_to, body }),
            pushed: () => tell({ type: 'pull_pushed', session_id: sessionId }),
          });
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'done' });
          return;
        }
        await playTurn({
          worktree,
          baseCommit: play.base,
          text,
          first,
          number: play.turns,
          resumes,
          title,
          notesName: `${path.basename(String(session.branch ?? '')) || sessionId}.md`,
          agentName: agent.name,
          asksFirst: play.mode !== 'accept_edits',
          paceMs: this.options.paceMs,
          signal: controller.signal,
          send,
          answer,
          secrets,
          secretsAnswer,
        });
        tell({ type: 'turn_ended', session_id: sessionId, outcome: 'done' });
      } catch (err) {
        if (err instanceof Stopped || controller.signal.aborted) {
          if (worktree) await keepWhatChanged(worktree, title, play.base, send).catch(() => {});
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'stopped' });
        } else {
          tell({ type: 'turn_ended', session_id: sessionId, outcome: 'failed', detail: err instanceof Error ? err.message : String(err) });
        }
      } finally {
        play.controller = null;
        play.playing = null;
      }
    };
    play.playing = body();
    await play.playing;
  }

  /** An ended session stops; its branch stays and its worktree goes, so the branch can move on. */
  private async end(sessionId: string): Promise<void> {
    const play = this.sessions.get(sessionId);
    play?.controller?.abort();
    if (play?.playing) await play.playing;
    this.sessions.delete(sessionId);
    await this.oneAtATime(() => this.removeWorktree(sessionId));
  }

  private async removeWorktree(sessionId: string): Promise<void> {
    const worktree = this.options.state.worktree(sessionId);
    if (!existsSync(worktree)) return;
    await commitAll(worktree, 'Left when the session ended').catch(() => {});
    const common = (await git(worktree, 'rev-parse', '--git-common-dir')).stdout.trim();
    const main = common ? path.dirname(path.resolve(worktree, common)) : null;
    if (main) await git(main, 'worktree', 'remove', '--force', worktree);
    if (existsSync(worktree)) rmSync(worktree, { recursive: true, force: true });
  }

  private discard(message: Record<string, unknown>): Promise<void> {
    return this.oneAtATime(() => this.discardBranch(message));
  }

  private async discardBranch(message: Record<string, unknown>): Promise<void> {
    const folder = String(message.folder ?? '');
    const branch = String(message.branch ?? '');
    try {
      if (!this.options.state.shares().includes(folder)) throw new Error(`This machine does not share ${folder}.`);
      if (!safeBranch(branch)) throw new Error('The branch name is not one this runner accepts.');
      for (const other of await worktreesOf(folder, branch)) await mustGit(folder, 'worktree', 'remove', '--force', other);
      if (await branchExists(folder, branch)) await mustGit(folder, 'branch', '-D', branch);
      this.reply(message, { ok: true });
    } catch (err) {
      this.reply(message, { ok: false, message: err instanceof Error ? err.message : String(err) });
    }
  }

  private checkedBranch(message: Record<string, unknown>): { folder: string; branch: string; base: string; worktree: string | null } {
    const folder = String(message.folder ?? '');
    const branch = String(message.branch ?? '');
    const base = String(message.base ?? '');
    if (!this.options.state.shares().includes(folder)) throw new Error(`This machine does not share ${folder}.`);
    if (!safeBranch(branch) || (base !== '' && !safeBranch(base))) throw new Error('The branch name is not one this runner accepts.');
    const sessionId = typeof message.session_id === 'string' ? message.session_id : '';
    const worktree = sessionId && this.options.state.hasWorktree(sessionId) ? this.options.state.worktree(sessionId) : null;
    return { folder, branch, base, worktree };
  }

  /** How a session's branch stands against its base, and whether the base folder is clean. */
  private async branch(message: Record<string, unknown>): Promise<void> {
    try {
      const { folder, branch, base, worktree } = this.checkedBranch(message);
      this.reply(message, { ok: true, state: await branchState(folder, branch, base, worktree) });
    } catch (err) {
      this.reply(message, { ok: false, message: err instanceof Error ? err.message : String(err) });
    }
  }

  private merge(message: Record<string, unknown>): Promise<void> {
    return this.oneAtATime(async () => {
      try {
        const { folder, branch, base, worktree } = this.checkedBranch(message);
        const outcome = await mergeBranch({
          folder,
          branch,
          base,
          worktree,
          message: String(message.message ?? '').slice(0, 5000) || `Merge ${branch}`,
          squash: message.squash === true,
          remove: message.remove === true,
        });
        this.reply(message, { ok: true, outcome });
      } catch (err) {
        this.reply(message, { ok: false, message: err instanceof Error ? err.message : String(err) });
      }
    });
  }

  /** The local branches of a shared folder's repository, and the one checked out there. */
  private async branches(message: Record<string, unknown>): Promise<void> {
    const folder = String(message.folder ?? '');
    if (!this.options.state.shares().includes(folder)) return this.reply(message, { ok: false, message: 'The folder could not be read.' });
    if (!(await isRepository(folder))) return this.reply(message, { ok: false, message: 'That folder is not a git repository.' });
    const listed = await git(folder, 'for-each-ref', '--format=%(refname:short)', 'refs/heads');
    const head = await git(folder, 'symbolic-ref', '--quiet', '--short', 'HEAD');
    this.reply(message, {
      ok: true,
      branches: listed.stdout.split('\n').filter(Boolean),
      current: head.code === 0 ? head.stdout.trim() : null,
    });
  }

  private async files(message: Record<string, unknown>): Promise<void> {
    const folder = String(message.folder ?? '');
    const query = String(message.query ?? '').toLowerCase();
    if (!this.options.state.shares().includes(folder)) return this.reply(message, { ok: false, message: 'The folder could not be read.' });
    let where = folder;
    if (typeof message.session_id === 'string' && this.options.state.hasWorktree(message.session_id)) {
      where = this.options.state.worktree(message.session_id);
    }
    let all: string[];
    if (await isRepository(where)) {
      all = (await git(where, 'ls-files', '-co', '--exclude-standard')).stdout.split('\n').filter(Boolean);
    } else {
      all = walk(where, '', 2000);
    }
    const files = all.filter((f) => f.toLowerCase().includes(query)).slice(0, 50);
    const folders = [...new Set(all.flatMap((f) => ancestors(f)))].filter((d) => d.toLowerCase().includes(query)).slice(0, 20);
    this.reply(message, { ok: true, files, folders });
  }
}

function ancestors(file: string): string[] {
  const parts = file.split('/').slice(0, -1);
  return parts.map((_, i) => parts.slice(0, i + 1).join('/'));
}

function walk(root: string, prefix: string, limit: number, out: string[] = []): string[] {
  for (const name of readdirSync(path.join(root, prefix))) {
    if (out.length >= limit || name === '.git' || name === 'node_modules') continue;
    const rel = prefix ? `${prefix}/${name}` : name;
    const st = statSync(path.join(root, rel));
    if (st.isDirectory()) walk(root, rel, limit, out);
    else out.push(rel);
  }
  return out;
}

/** What the review asked of a turn, checked; null for an ordinary turn. */
function readReviewTurn(value: unknown): { asks: ReviewAsk[]; reply_to: string | null; pull: boolean } | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const asks = (Array.isArray(v.asks) ? v.asks : []).flatMap((a): ReviewAsk[] => {
    const x = (a ?? {}) as Record<string, unknown>;
    if (typeof x.path !== 'string' || typeof x.line !== 'number' || typeof x.body !== 'string') return [];
    const start = typeof x.start_line === 'number' ? x.start_line : x.line;
    return [{ comment_id: String(x.comment_id ?? ''), path: x.path, line: x.line, start_line: start, body: x.body }];
  });
  return { asks, reply_to: typeof v.reply_to === 'string' ? v.reply_to : null, pull: v.pull === true };
}

/** The name the agent gives its session, from the request. */
export function agentTitle(prompt: string): string {
  return sessionName(prompt);
}

/** The context's memory and decision lines, in brief, for the agent's first thought. */
export function contextGist(context: string): string {
  const lines = context.split('\n').filter((l) => l.startsWith('- ')).map((l) => l.slice(2).trim());
  return lines.length ? lines.slice(0, 6).join(' / ') : context.split('\n').find((l) => l.trim() && !l.startsWith('#'))?.trim() ?? '';
}
