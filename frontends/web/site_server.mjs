// The static server for the built site: each file as it is, or its brotli (.br) or gzip (.gz)
// copy beside it when the browser takes that encoding, brotli first. Every response carries a
// validator, so that a copy the browser holds is confirmed (304) rather than sent again.
//   node frontends/web/site_server.mjs SITE_DIR PORT   serves on 127.0.0.1:PORT
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
};

const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// Whether an Accept-Encoding header takes `name` (a listed coding with q above 0, or '*').
function accepts(header, name) {
  return (header || '').split(',').some((part) => {
    const [coding, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return (coding === name || coding === '*') && !(q && Number(q.slice(2)) === 0);
  });
}

// The file to send for a request and its encoding (null: the file as it is).
function pick(file, acceptEncoding) {
  for (const [name, suffix] of kEncodings)
    if (accepts(acceptEncoding, name) && existsSync(file + suffix)) return { path: file + suffix, encoding: name };
  return { path: file, encoding: null };
}

// Serves `root` on 127.0.0.1 at `port` (0: a free one); resolves to { url, close(), sent }:
// `sent` lists every response, { path, status, bytes } with the bytes of its body, for tests
// that count what a visit downloads. `intercept(req, res)`, when given, sees each request first
// and returns true where it answered it itself (the browser tests' server takes the site offline
// that way).
export function serveSite(root, port = 0, { intercept = () => false } = {}) {
  const base = resolve(root);
  const sent = [];
  const server = createServer((req, res) => {
    if (intercept(req, res)) return;
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    let file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const chosen = pick(file, req.headers['accept-encoding']);
    const { size, mtimeMs } = statSync(chosen.path);
    const headers = {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'ETag': `"${size.toString(16)}-${Math.floor(mtimeMs).toString(16)}"`,
      'Vary': 'Accept-Encoding',
    };
    if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
    if (req.headers['if-none-match'] === headers.ETag) {
      sent.push({ path, status: 304, bytes: 0 });
      res.writeHead(304, headers).end();
      return;
    }
    sent.push({ path, status: 200, bytes: size });
    res.writeHead(200, { ...headers, 'Content-Length': size });
    createReadStream(chosen.path).pipe(res);
  });
  return new Promise((ready) => {
    server.listen(port, '127.0.0.1', () => {
      ready({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
        sent,
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  const { url } = await serveSite(root, Number(port || 8080));
  console.log(`Sumtrail: ${url}`);
}
