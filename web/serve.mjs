// Serves the web build (build-web/, or the folder named) on localhost, or on
// the host named, with the headers that make the page cross-origin isolated:
// without them the browser gives it no SharedArrayBuffer, which the engine's
// input needs. Over HTTPS with a certificate and its key: a browser isolates
// a page only on localhost or over HTTPS, so a phone on the network needs it.
//   node web/serve.mjs [folder] [port] [host] [--cert FILE --key FILE]
//   (port 0: any free one; QF_HOST, QF_TLS_CERT and QF_TLS_KEY say the same)
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { readFileSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Starts the server; resolves to it once it listens (server.address().port).
// isolated false leaves the isolation headers out, as a plain server would;
// tls ({ cert, key }, PEM) serves HTTPS.
export function serve(folder, port = 8080, host = '127.0.0.1', { isolated = true, tls = null } = {}) {
  const root = resolve(folder);
  const answer = async (req, res) => {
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
  };
  return new Promise((ok, fail) => {
    // A certificate that does not read is refused here, as a port in use is.
    const server = tls ? createTlsServer({ cert: tls.cert, key: tls.key }, answer) : createServer(answer);
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) == fileURLToPath(import.meta.url)) {
  const here = dirname(fileURLToPath(import.meta.url));
  const args = process.argv.slice(2), flags = {};
  for (const name of ['--cert', '--key']) {
    const i = args.indexOf(name);
    if (i >= 0) flags[name] = args.splice(i, 2)[1];
  }
  const folder = args[0] || join(here, '..', 'build-web');
  const port = args[1] !== undefined && args[1] !== '' ? Number(args[1]) : 8080;
  const host = args[2] || process.env.QF_HOST || '127.0.0.1';
  const certFile = flags['--cert'] || process.env.QF_TLS_CERT, keyFile = flags['--key'] || process.env.QF_TLS_KEY;
  const refuse = (message) => {
    console.error(`serve: ${message}`);
    process.exit(2);
  };
  if (!Number.isInteger(port) || port < 0 || port > 65535) refuse(`the port is not a number from 0 to 65535 "${args[1]}"`);
  if (!certFile != !keyFile) refuse('HTTPS needs both a certificate (--cert) and its key (--key)');
  let tls = null;
  if (certFile) {
    try {
      tls = { cert: readFileSync(certFile), key: readFileSync(keyFile) };
    } catch (e) {
      refuse(`cannot read the certificate or its key: ${e.message}`);
    }
  }
  try {
    await stat(join(folder, 'quillfeint.wasm'));
  } catch {
    console.error(`serve: no web build in ${folder} (run make web first)`);
    process.exit(1);
  }
  const server = await serve(folder, port, host, { tls }).catch((e) => {
    refuse(`cannot serve on ${host} port ${port}: ${e.message}`);
  });
  const shown = host == '0.0.0.0' || host == '::' ? 'every address of this machine' : host;
  console.log(`serve: ${resolve(folder)} at ${tls ? 'https' : 'http'}://${host == '127.0.0.1' ? 'localhost' : shown}:` +
              `${server.address().port}/ (Ctrl-C stops)`);
}
