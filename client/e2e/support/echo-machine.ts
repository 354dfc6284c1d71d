// A machine for end-to-end tests that speaks the runner channel itself: its one agent answers every
// turn with the words it was sent, so a test can put any text in a session as a prompt and as the
// agent's reply.
import WebSocket from 'ws';
import { mintJoinToken } from './runner.ts';
import { serverUrl } from './server.ts';

export interface EchoMachine {
  machineId: string;
  agent: string;
  stop(): Promise<void>;
}

function channel(base: string): string {
  const url = new URL('/runner', base);
  url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
  return url.toString();
}

function exchange(base: string, first: Record<string, unknown>, onMessage: (ws: WebSocket, message: Record<string, unknown>) => boolean): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(channel(base));
    ws.on('open', () => ws.send(JSON.stringify(first)));
    ws.on('error', reject);
    ws.on('message', (data) => {
      const message = JSON.parse(String(data)) as Record<string, unknown>;
      if (message.type === 'refused') reject(new Error(String(message.message)));
      else if (onMessage(ws, message)) resolve(ws);
    });
  });
}

export async function startEchoMachine(email: string, base = serverUrl()): Promise<EchoMachine> {
  const { token } = await mintJoinToken(email, base);
  let credential = '';
  let machineId = '';
  const joining = await exchange(base, { type: 'join', token, name: 'Echo box', machine: {} }, (_ws, m) => {
    if (m.type !== 'joined') return false;
    credential = String(m.credential);
    machineId = String(m.machine_id);
    return true;
  });
  joining.close();
  const agent = 'echo';
  const ws = await exchange(
    base,
    { type: 'hello', credential, machine: {}, shares: [], agents: [{ id: agent, name: 'Echo', version: '1.0.0' }] },
    (socket, m) => {
      if (m.type === 'turn') {
        const sessionId = String((m.session as { id: string }).id);
        socket.send(JSON.stringify({ type: 'turn_started', session_id: sessionId }));
        socket.send(JSON.stringify({ type: 'update', session_id: sessionId, update: { type: 'agent_text', text: String(m.text) } }));
        socket.send(JSON.stringify({ type: 'turn_ended', session_id: sessionId, outcome: 'done' }));
      }
      return m.type === 'welcome';
    },
  );
  return {
    machineId,
    agent,
    async stop() {
      ws.close();
    },
  };
}
