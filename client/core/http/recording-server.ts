// A real HTTP server for tests: it records every request and answers each with the current canned answer.
import { createServer, type IncomingHttpHeaders } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface SeenRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: Buffer;
}

export interface CannedAnswer {
  status: number;
  body?: string;
  headers?: Record<string, string>;
}

export interface RecordingServer {
  base: string;
  seen: SeenRequest[];
  /** What the next requests are answered with; tests change it freely. */
  answer: CannedAnswer;
  close(): Promise<void>;
}

export async function startRecordingServer(answer: CannedAnswer = { status: 200 }): Promise<RecordingServer> {
  const seen: SeenRequest[] = [];
  const recording = { seen, answer } as RecordingServer;
  const server = createServer((req, res) => {
    // Uploads go through XMLHttpRequest, which asks first from the page's origin.
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE',
        'Access-Control-Allow-Headers': 'Authorization, Content-Type',
      });
      res.end();
      return;
    }
    const chunks: Buffer[] = [];
    req.on('data', (chunk: Buffer) => chunks.push(chunk));
    req.on('end', () => {
      seen.push({ method: req.method ?? '', url: req.url ?? '', headers: req.headers, body: Buffer.concat(chunks) });
      res.writeHead(recording.answer.status, recording.answer.headers);
      res.end(recording.answer.body);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  recording.base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  recording.close = () => new Promise<void>((resolve) => server.close(() => resolve()));
  return recording;
}
