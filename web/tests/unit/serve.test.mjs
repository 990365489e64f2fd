// The local server: cross-origin isolation headers on every answer (without
// them the page has no SharedArrayBuffer), the WebAssembly type, and nothing
// from outside the folder; over HTTPS with a certificate, on the host named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, mkdirSync, readFileSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { get as httpsGet } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { request } from 'node:http';
import { serve } from '../../serve.mjs';

// A raw GET, so that paths reach the server as written.
function get(port, path) {
  return new Promise((ok, fail) => {
    request({ host: '127.0.0.1', port, path }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body }));
    }).on('error', fail).end();
  });
}

test('files with their types and the isolation headers; nothing outside the folder', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'qf-serve-'));
  writeFileSync(join(dir, 'index.html'), '<p>page</p>');
  writeFileSync(join(dir, 'quillfeint.wasm'), 'wasm');
  mkdirSync(join(dir, 'cmake'));
  writeFileSync(join(dir, 'cmake', 'CMakeCache.txt'), 'cache');
  writeFileSync(join(dir, '..', 'qf-serve-secret.txt'), 'secret');
  const server = await serve(dir, 0);
  const port = server.address().port;
  try {
    const cases = [
      ['/', 200, 'text/html; charset=utf-8', '<p>page</p>'],
      ['/quillfeint.wasm', 200, 'application/wasm', 'wasm'],
      ['/missing.js', 404],
      ['/../qf-serve-secret.txt', 404],
      ['/%2e%2e/qf-serve-secret.txt', 404],
      ['/cmake/CMakeCache.txt', 404],
      ['/%zz', 400],
    ];
    for (const [path, status, type, body] of cases) {
      const r = await get(port, path);
      assert.equal(r.status, status, path);
      assert.equal(r.headers['cross-origin-opener-policy'], 'same-origin', path);
      assert.equal(r.headers['cross-origin-embedder-policy'], 'require-corp', path);
      if (type) assert.equal(r.headers['content-type'], type, path);
      if (body) assert.equal(r.body, body, path);
    }
  } finally {
    server.close();
  }
});

// A certificate for localhost made here, or null without openssl.
function certificate() {
  const dir = mkdtempSync(join(tmpdir(), 'qf-tls-'));
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=localhost',
                             '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')], { stdio: 'ignore' });
  } catch {
    return null;
  }
  return { cert: readFileSync(join(dir, 'cert.pem')), key: readFileSync(join(dir, 'key.pem')), dir };
}
const tls = certificate();

test('over HTTPS on the host named, with the same headers; a broken certificate is refused', { skip: !tls && 'no openssl' }, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'qf-serve-'));
  writeFileSync(join(dir, 'index.html'), '<p>page</p>');
  const server = await serve(dir, 0, '127.0.0.1', { tls });
  try {
    const r = await new Promise((ok, fail) => {
      httpsGet({ host: '127.0.0.1', port: server.address().port, path: '/', ca: tls.cert, servername: 'localhost' }, (res) => {
        let body = '';
        res.on('data', (d) => (body += d));
        res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body }));
      }).on('error', fail);
    });
    assert.equal(r.status, 200);
    assert.equal(r.body, '<p>page</p>');
    assert.equal(r.headers['cross-origin-embedder-policy'], 'require-corp');
  } finally {
    server.close();
  }
  await assert.rejects(serve(dir, 0, '127.0.0.1', { tls: { cert: 'no certificate', key: 'no key' } }));
});

test('the command line: a host and a port, and what it refuses with status 2', async () => {
  const script = fileURLToPath(new URL('../../serve.mjs', import.meta.url));
  const dir = mkdtempSync(join(tmpdir(), 'qf-serve-'));
  writeFileSync(join(dir, 'quillfeint.wasm'), 'wasm');
  const run = (...args) => spawnSync(process.execPath, [script, dir, ...args], { encoding: 'utf8', timeout: 10000 });
  const cases = [
    [['80x'], /the port is not a number from 0 to 65535 "80x"/],
    [['0', '127.0.0.1', '--cert', join(dir, 'none.pem')], /needs both a certificate \(--cert\) and its key \(--key\)/],
    [['0', '127.0.0.1', '--cert', join(dir, 'none.pem'), '--key', join(dir, 'none.pem')], /cannot read the certificate/],
  ];
  // A port in use, on the host named.
  const taken = await serve(dir, 0, '127.0.0.1');
  const port = String(taken.address().port);
  cases.push([[port, '127.0.0.1'], new RegExp(`cannot serve on 127\\.0\\.0\\.1 port ${port}: .*EADDRINUSE`)]);
  try {
    for (const [args, message] of cases) {
      const r = run(...args);
      assert.equal(r.status, 2, `${args}: ${r.stderr}`);
      assert.match(r.stderr, message);
    }
  } finally {
    taken.close();
  }
});
