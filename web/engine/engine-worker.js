// The engine's Web Worker (a classic one, for importScripts): runs
// quillfeint.js once the page has sent the input ring, and posts back every
// line the engine writes. While the engine searches or waits for input this
// worker never returns to its message queue, which is why the input comes
// through shared memory rather than as messages. The engine's helper threads
// are workers of their own, started from here before the engine runs (a
// pool of e.data.threads, by default one per core): they load the engine's
// build (e.data.script: quillfeint.js, or quillfeint-nosimd.js for a browser
// without SIMD128) by the name given here, not this file's.
self.onmessage = function (e) {
  self.onmessage = null;
  var script = /^quillfeint(-nosimd)?\.js$/.test(e.data.script || '') ? e.data.script : 'quillfeint.js';
  importScripts('ring.js');
  self.Module = {
    qfInput: { sab: e.data.ring, read: ringRead },
    arguments: e.data.args || [],
    mainScriptUrlOrBlob: script,
    qfThreadPool: e.data.threads || 0,
    print: function (line) { postMessage({ line: line }); },
    printErr: function (line) { postMessage({ line: line, stderr: true }); },
    onExit: function (code) { postMessage({ exit: code }); },
    onAbort: function (what) { postMessage({ error: String(what) }); },
    // The engine's memory and the mailbox where its threads ask the page
    // for files (engine.mjs, FileServer).
    qfFiles: function (memory, mailbox) { postMessage({ files: { memory: memory, mailbox: mailbox } }); },
  };
  importScripts(script);
};
