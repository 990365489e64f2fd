// The engine's Web Worker (a classic one, for importScripts): runs
// quillfeint.js once the page has sent the input ring, and posts back every
// line the engine writes. While the engine searches or waits for input this
// worker never returns to its message queue, which is why the input comes
// through shared memory rather than as messages.
self.onmessage = function (e) {
  self.onmessage = null;
  importScripts('ring.js');
  self.Module = {
    qfInput: { sab: e.data.ring, read: ringRead },
    arguments: e.data.args || [],
    print: function (line) { postMessage({ line: line }); },
    printErr: function (line) { postMessage({ line: line, stderr: true }); },
    onExit: function (code) { postMessage({ exit: code }); },
    onAbort: function (what) { postMessage({ error: String(what) }); },
  };
  importScripts('quillfeint.js');
};
