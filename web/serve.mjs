// Serves the web build (build-web/, or the folder named) on localhost, with
// the headers that make the page cross-origin isolated: without them the
// browser gives it no SharedArrayBuffer, which the engine's input needs.
//   node web/serve.mjs [folder] [port]      (port 0: any free one)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Starts the server; resolves to it once it listens (server.address().port).
// isolated false leaves the isolation headers out, as a plain server would.
export function serve(folder, port = 8080, host = '127.0.0.1', { isolated = true } = {}) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    const headers = { 'Cache-Control': 'no-cache' };
    if (isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      headers['Cross-Origin-Resource-Policy'] = 'same-origin';
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400, headers).end('bad request\n');
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the folder, and not the engine's CMake tree inside it.
    if (!file.startsWith(root + sep) || file.startsWith(join(root, 'cmake') + sep) ||
        (req.method != 'GET' && req.method != 'HEAD')) {
      res.writeHead(404, headers).end('not found\n');
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      res.writeHead(200, { ...headers, 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                           'Content-Length': body.length });
      res.end(req.method == 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, headers).end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) == fileURLToPath(import.meta.url)) {
  const here = dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] || join(here, '..', 'build-web');
  const port = process.argv[3] !== undefined ? Number(process.argv[3]) : 8080;
  try {
    await stat(join(folder, 'quillfeint.wasm'));
  } catch {
    console.error(`serve: no web build in ${folder} (run make web first)`);
    process.exit(1);
  }
  const server = await serve(folder, port).catch((e) => {
    console.error(`serve: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  });
  console.log(`serve: ${resolve(folder)} at http://localhost:${server.address().port}/ (Ctrl-C stops)`);
}
