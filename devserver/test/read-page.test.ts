import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allLoopback, checkLink, isLoopbackAddress } from '../src/links/loopback.ts';
import { copyOf, htmlToText, readingMinutes } from '../src/links/page-text.ts';
import { readPage } from '../src/links/read-page.ts';

describe('loopback addresses', () => {
  it.each([
    ['127.0.0.1', true],
    ['127.255.255.254', true],
    ['127.1.2.3', true],
    ['::1', true],
    ['0:0:0:0:0:0:0:1', true],
    ['0000:0000:0000:0000:0000:0000:0000:0001', true],
    ['::ffff:127.0.0.1', true],
    ['::ffff:7f00:1', true],
    ['::1%lo', true],
    ['128.0.0.1', false],
    ['126.255.255.255', false],
    ['0.0.0.0', false],
    ['10.0.0.1', false],
    ['192.168.1.10', false],
    ['169.254.169.254', false],
    ['::', false],
    ['::2', false],
    ['1::1', false],
    ['fe80::1', false],
    ['::ffff:10.0.0.1', false],
    ['::ffff:169.254.169.254', false],
    ['127.0.0.256', false],
    ['127.0.0', false],
    ['localhost', false],
    ['', false],
    ['1:2:3:4:5:6:7:8:9', false],
  ])('%s is loopback: %s', (address, expected) => {
    expect(isLoopbackAddress(address)).toBe(expected);
  });

  it('refuses a name unless every address it resolves to is loopback', () => {
    expect(allLoopback(['127.0.0.1', '::1'])).toBe(true);
    expect(allLoopback(['127.0.0.1', '10.1.1.1'])).toBe(false);
    expect(allLoopback([])).toBe(false);
  });

  it.each([
    ['http://127.0.0.1:9/x', true],
    ['127.0.0.1:9/page', true],
    ['http://[::1]:9/', true],
    ['http://2130706433/', true], // 127.0.0.1 written as one number
    ['http://0x7f.1/', true],
    ['https://localhost/', true], // a name: resolved and checked later
    ['http://10.0.0.1/', false],
    ['http://0.0.0.0:9/', false],
    ['http://[::]:9/', false],
    ['http://[fe80::1]/', false],
    ['file:///etc/passwd', false],
    ['ftp://127.0.0.1/', false],
    ['javascript:alert(1)', false],
    ['http://user:secret@127.0.0.1/', false],
    ['http://', false],
  ])('link %s may be read: %s', (link, expected) => {
    expect(checkLink(link).ok).toBe(expected);
  });
});

describe('page text', () => {
  it('keeps words and drops what would run', () => {
    const html = `<html><head><title>Ignored &amp; head</title><script>alert(1)</script></head>
      <body><h1>Fast &amp; light</h1><p>First <b>para</b>.</p><script>steal()</script><style>p{}</style><p>Second&#x21;</p><!-- hidden --></body></html>`;
    expect(htmlToText(html)).toBe('Fast & light\n\nFirst para .\n\nSecond!');
  });

  it('takes the title and site from the page, else the address', () => {
    const url = new URL('http://www.shop.test/a');
    expect(copyOf('<title> A  page </title><p>x</p>', 'text/html', url)).toMatchObject({ title: 'A page', site: 'shop.test' });
    expect(copyOf('<meta property="og:title" content="Social"><meta property="og:site_name" content="Shop"><title>T</title>x', 'text/html; charset=utf-8', url)).toMatchObject({ title: 'Social', site: 'Shop' });
    expect(copyOf('plain <b>words</b>', 'text/plain', url)).toEqual({ title: '', site: 'shop.test', body: 'plain <b>words</b>' });
  });

  it('counts reading minutes at 200 words', () => {
    expect(readingMinutes('word '.repeat(99))).toBe(0);
    expect(readingMinutes('word '.repeat(450))).toBe(2);
  });
});

describe('reading a page', () => {
  let server: Server;
  let base: string;
  let hits: string[];

  beforeAll(async () => {
    hits = [];
    server = createServer((req, res) => {
      hits.push(req.url ?? '');
      const send = (status: number, type: string, body: string, headers: Record<string, string> = {}) => {
        res.writeHead(status, { 'Content-Type': type, ...headers });
        res.end(body);
      };
      switch (req.url) {
        case '/page':
          return send(200, 'text/html; charset=utf-8', `<title>Kept page</title><p>${'word '.repeat(400)}</p><p>host ${req.headers.host}</p>`);
        case '/to-page':
          return send(302, 'text/plain', '', { Location: '/page' });
        case '/to-localhost':
          return send(301, 'text/plain', '', { Location: `http://localhost:${(server.address() as AddressInfo).port}/page` });
        case '/off-machine':
          return send(302, 'text/plain', '', { Location: 'http://10.255.255.1/secret' });
        case '/to-name':
          return send(302, 'text/plain', '', { Location: 'http://elsewhere.test/secret' });
        case '/to-file':
          return send(302, 'text/plain', '', { Location: 'file:///etc/passwd' });
        case '/loop':
          return send(302, 'text/plain', '', { Location: '/loop' });
        case '/missing':
          return send(404, 'text/html', 'no');
        case '/picture':
          return send(200, 'image/png', 'PNG');
        case '/huge':
          res.writeHead(200, { 'Content-Type': 'text/html' });
          res.write('<p>' + 'x'.repeat(4096));
          res.end('x'.repeat(4096));
          return;
        case '/slow':
          res.writeHead(200, { 'Content-Type': 'text/html' });
          res.write('<p>start');
          return; // never ends
        default:
          return send(404, 'text/plain', '');
      }
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(async () => {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  });

  // Names resolve through this table, so the test does not lean on the machine's resolver.
  const names: Record<string, string[]> = {
    localhost: ['127.0.0.1'],
    'elsewhere.test': ['10.255.255.1'],
    'mixed.test': ['127.0.0.1', '192.168.0.9'],
    'rebound.test': ['127.0.0.1'],
  };
  const resolve = async (host: string) => {
    const found = names[host];
    if (!found) throw new Error('not found');
    return found;
  };

  it.each([
    ['/page', null],
    ['/to-page', null],
    ['/to-localhost', null],
    ['/off-machine', 'The page moved off this machine.'],
    ['/to-name', 'The page moved off this machine.'],
    ['/to-file', 'Only web pages (http or https) are read.'],
    ['/loop', 'The page moved too many times.'],
    ['/missing', 'The page answered 404.'],
    ['/picture', 'The page is not text.'],
    ['/huge', 'The page is too large to keep.'],
  ])('%s gives no_copy %s', async (path, reason) => {
    const read = await readPage(base + path, { resolve, maxBytes: 6000, timeoutMs: 3000 });
    expect(read.no_copy).toBe(reason);
    if (reason === null) {
      expect(read.title).toBe('Kept page');
      expect(read.minutes).toBe(2);
      expect(read.url).toBe(base + path);
    } else expect(read.body).toBe('');
  });

  it('never connects off the machine: redirects off it are refused before any request', async () => {
    hits = [];
    await readPage(`${base}/off-machine`, { resolve });
    expect(hits).toEqual(['/off-machine']);
  });

  it('refuses a name that resolves anywhere but loopback, even in part', async () => {
    const port = (server.address() as AddressInfo).port;
    for (const host of ['elsewhere.test', 'mixed.test']) {
      hits = [];
      const read = await readPage(`http://${host}:${port}/page`, { resolve });
      expect(read.no_copy).toBe('This server reads only pages on its own machine.');
      expect(hits).toEqual([]);
    }
    expect((await readPage(`http://nowhere.test:${port}/page`, { resolve })).no_copy).toBe('The address could not be found.');
  });

  it('connects to the address it checked and names the host it was given', async () => {
    const port = (server.address() as AddressInfo).port;
    const read = await readPage(`http://rebound.test:${port}/page`, { resolve });
    expect(read.no_copy).toBeNull();
    expect(read.body).toContain(`host rebound.test:${port}`);
  });

  it('gives up on a page that does not finish in time', async () => {
    const read = await readPage(`${base}/slow`, { resolve, timeoutMs: 300 });
    expect(read.no_copy).toBe('The page did not answer in time.');
  });

  it('keeps an outside link without reading it', async () => {
    const read = await readPage('https://www.example.org/post', { resolve: async () => ['93.184.216.34'] });
    expect(read).toMatchObject({ url: 'https://www.example.org/post', site: 'example.org', body: '', no_copy: 'This server reads only pages on its own machine.' });
  });
});
