// A tiny agent that answers the protocol's "initialize", for checking agents added by command.
import { createInterface } from 'node:readline';

const lines = createInterface({ input: process.stdin });
lines.on('line', (line) => {
  let message;
  try {
    message = JSON.parse(line);
  } catch {
    return;
  }
  if (message.method === 'initialize') {
    const result = {
      protocolVersion: 1,
      agentInfo: { name: 'echo-agent', title: 'Echo Agent', version: '0.3.1' },
      agentCapabilities: { loadSession: true, promptCapabilities: { image: true, embeddedContext: true } },
      authMethods: [{ id: 'token', name: 'Echo token' }],
    };
    process.stdout.write(`${JSON.stringify({ jsonrpc: '2.0', id: message.id, result })}\n`);
  }
});
