// The page's service worker: keeps the page and the engine's build for this
// browser in a cache of the build's own version, so that after one visit
// the page opens and analyses with no server. build.mjs writes the version
// and the list of files into the copy it puts beside the page.
//
// Every answer carries the cross-origin isolation headers: without them a
// page or worker served from here would get no SharedArrayBuffer, and the
// engine's input and threads need one. The endgame tables a position used
// are kept by the page itself (web/page/tables.js), in a cache that outlives
// versions; this worker answers from it too.
const VERSION = 'QF_VERSION';
const SHELL = `quillfeint-shell-${VERSION}`;
const TABLES = 'quillfeint-tables';
// The page's files, then each engine build's three files.
const FILES = QF_FILES;
const ENGINES = QF_ENGINES;

// The same probe as engine.mjs's: a v128 made by i8x16.splat.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                                   10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
const hasSimd = () => { try { return WebAssembly.validate(SIMD_PROBE); } catch { return false; } };

self.addEventListener('install', (event) => {
  const engine = ENGINES[hasSimd() ? 'simd' : 'nosimd'];
  event.waitUntil(caches.open(SHELL).then((c) => c.addAll([...FILES, ...engine])).then(() => self.skipWaiting()));
});

// The caches of older builds go; the tables stay.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillfeint-shell-') && k != SHELL)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function answer(request) {
  const url = new URL(request.url);
  // The page itself under its folder's name.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url) : url;
  key.search = '';
  const kept = (await (await caches.open(SHELL)).match(key.href)) || (await (await caches.open(TABLES)).match(key.href));
  if (kept) return isolated(kept);
  try {
    return isolated(await fetch(request));
  } catch {
    return new Response('offline, and not kept by the page\n', { status: 503, headers: { 'Content-Type': 'text/plain' } });
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method != 'GET' || new URL(request.url).origin != self.location.origin) return;
  event.respondWith(answer(request));
});
