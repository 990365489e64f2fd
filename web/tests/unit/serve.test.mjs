// The local server: cross-origin isolation headers on every answer (without
// them the page has no SharedArrayBuffer), the WebAssembly type, and nothing
// from outside the folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, mkdirSync } from 'node:fs';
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
