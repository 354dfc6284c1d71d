import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
};

export function contentType(file: string): string {
  return TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

const NOT_BUILT = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Dovrel Dore</title></head>
<body style="font-family: sans-serif; margin: 3rem"><h1>Dovrel Dore</h1>
<p>The client is not built yet: run make.</p></body></html>
`;

async function isFile(file: string): Promise<boolean> {
  try {
    return (await stat(file)).isFile();
  } catch {
    return false;
  }
}

/**
 * The built client: a file when the path names one inside the folder, else index.html so that
 * the page's own routes load. The path never leaves the folder.
 */
export async function serveClient(clientDir: string, urlPath: string): Promise<Response> {
  const root = path.resolve(clientDir);
  let decoded: string;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    decoded = '/';
  }
  if (!decoded.includes('\0')) {
    const file = path.resolve(root, `.${path.posix.normalize(`/${decoded}`)}`);
    if (file.startsWith(root + path.sep) && (await isFile(file))) {
      const immutable = file.startsWith(path.join(root, 'assets') + path.sep);
      return new Response(await readFile(file), {
        headers: {
          'Content-Type': contentType(file),
          'Cache-Control': immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
        },
      });
    }
  }
  const index = path.join(root, 'index.html');
  if (await isFile(index)) {
    return new Response(await readFile(index), {
      headers: { 'Content-Type': TYPES['.html'], 'Cache-Control': 'no-cache' },
    });
  }
  return new Response(NOT_BUILT, { headers: { 'Content-Type': TYPES['.html'], 'Cache-Control': 'no-cache' } });
}
