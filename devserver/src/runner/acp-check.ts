// Checks an agent by its command the way the protocol starts: run it, ask "initialize" over standard
// input, read who it says it is, and stop it again. The command runs without a shell.
import { spawn } from 'node:child_process';

export type AgentCheck =
  | { result: 'answered'; name: string | null; version: string | null; images: boolean; files: boolean; load_session: boolean; sign_in: string[] }
  | { result: 'not_found'; program: string }
  | { result: 'no_answer'; seconds: number; last_line: string | null }
  | { result: 'failed'; message: string };

/** Splits a command line into words: blanks separate, quotes group, a backslash escapes. */
export function splitCommand(command: string): string[] {
  const words: string[] = [];
  let word = '';
  let inWord = false;
  let quote: '"' | "'" | null = null;
  for (let i = 0; i < command.length; i++) {
    const ch = command[i];
    if (quote) {
      if (ch === quote) quote = null;
      else if (ch === '\\' && quote === '"' && i + 1 < command.length) word += command[++i];
      else word += ch;
    } else if (ch === '"' || ch === "'") {
      quote = ch;
      inWord = true;
    } else if (ch === '\\' && i + 1 < command.length) {
      word += command[++i];
      inWord = true;
    } else if (/\s/.test(ch)) {
      if (inWord) words.push(word);
      word = '';
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) words.push(word);
  return words;
}

export function checkAgent(command: string, cwd: string, waitMs = 8000): Promise<AgentCheck> {
  const argv = splitCommand(command);
  if (argv.length === 0) return Promise.resolve({ result: 'failed', message: 'The command is empty.' });
  const started = Date.now();
  return new Promise((resolve) => {
    let done = false;
    let out = '';
    let lastLine: string | null = null;
    const child = spawn(argv[0], argv.slice(1), { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    const finish = (check: AgentCheck) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      child.stdin.destroy();
      if (child.exitCode === null) child.kill('SIGKILL');
      resolve(check);
    };
    const seconds = () => Math.max(1, Math.round((Date.now() - started) / 1000));
    const timer = setTimeout(() => finish({ result: 'no_answer', seconds: seconds(), last_line: lastLine }), waitMs);
    const note = (text: string) => {
      for (const line of text.split('\n')) if (line.trim()) lastLine = line.trim().slice(0, 300);
    };
    child.on('error', (err: NodeJS.ErrnoException) => {
      finish(err.code === 'ENOENT' ? { result: 'not_found', program: argv[0] } : { result: 'failed', message: err.message });
    });
    child.stderr.on('data', (d: Buffer) => note(d.toString()));
    child.stdout.on('data', (d: Buffer) => {
      out += d.toString();
      let nl: number;
      while ((nl = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, nl);
        out = out.slice(nl + 1);
        note(line);
        let message: Record<string, any>;
        try {
          message = JSON.parse(line);
        } catch {
          continue;
        }
        if (message?.id !== 1) continue;
        if (!message.result) {
          finish({ result: 'failed', message: String(message.error?.message ?? 'It refused to start a conversation.') });
          return;
        }
        const r = message.result;
        const caps = r.agentCapabilities ?? {};
        const prompt = caps.promptCapabilities ?? {};
        finish({
          result: 'answered',
          name: typeof r.agentInfo?.title === 'string' ? r.agentInfo.title : typeof r.agentInfo?.name === 'string' ? r.agentInfo.name : null,
          version: typeof r.agentInfo?.version === 'string' ? r.agentInfo.version : null,
          images: prompt.image === true,
          files: prompt.embeddedContext === true,
          load_session: caps.loadSession === true,
          sign_in: Array.isArray(r.authMethods) ? r.authMethods.map((m: { name?: unknown }) => String(m?.name ?? '')).filter(Boolean) : [],
        });
      }
    });
    child.on('exit', () => setTimeout(() => finish({ result: 'no_answer', seconds: seconds(), last_line: lastLine }), 50));
    child.stdin.on('error', () => {});
    child.stdin.write(
      `${JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { protocolVersion: 1, clientCapabilities: { fs: { readTextFile: false, writeTextFile: false }, terminal: false } } })}\n`,
    );
  });
}

/** Why an added agent could not be used, in the words of the agent dialogs. */
export function checkFailure(check: AgentCheck, machine: string): string {
  switch (check.result) {
    case 'answered':
      return '';
    case 'not_found':
      return `${check.program} was not found on ${machine}. Install it there, or give the full path to it.`;
    case 'no_answer':
      return check.last_line
        ? `It started but did not answer. It printed: ${check.last_line}`
        : `It started but did not answer in ${check.seconds} seconds`;
    case 'failed':
      return `It could not be checked: ${check.message}`;
  }
}
