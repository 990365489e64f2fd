// Start-up of the engine's JavaScript under node. The WebAssembly bytes are
// read from the file beside this one: node's fetch takes no file path.
// Standard input reaches the engine through the input ring (ring.js, also
// beside it), filled by a reader thread, so that a search can look for a
// waiting line without blocking. The thread starts only when the engine
// first reads: `bench` and the other command-line modes never start it.
if (typeof process == 'object' && process.versions && process.versions.node &&
    typeof importScripts != 'function') {
  // The host's directories under their own names, so that file names on
  // the command line (the EPD mode's) mean what they mean natively. Not
  // /proc and the like: the engine would read the host's memory there, not
  // what WebAssembly can have.
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    var fs = require('fs');
    fs.readdirSync('/').forEach(function (name) {
      var path = '/' + name;
      if (['/dev', '/proc', '/sys'].indexOf(path) >= 0) return;
      try {
        if (!fs.statSync(path).isDirectory()) return;
      } catch (e) {
        return;
      }
      try { FS.mkdir(path); } catch (e) {}  // /tmp and /home are there already
      FS.mount(NODEFS, { root: path }, path);
    });
    FS.chdir(process.cwd());
  });
  if (!Module['wasmBinary'])
    Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  if (!Module['qfInput']) Module['qfInput'] = function () {
    const ringPath = require('path').join(__dirname, 'ring.js');
    const ring = require(ringPath);
    const sab = ring.ringCreate();
    const reader = new (require('worker_threads').Worker)(`
      const { workerData } = require('worker_threads');
      const fs = require('fs');
      const { ringWrite, ringClose } = require(workerData.ringPath);
      const h = new Int32Array(workerData.sab, 0, 4);
      const buf = Buffer.alloc(65536);
      for (;;) {
        let n;
        try {
          n = fs.readSync(0, buf, 0, buf.length, null);
        } catch (e) {
          if (e.code == 'EAGAIN') { Atomics.wait(h, 1, Atomics.load(h, 1), 10); continue; }
          n = 0;  // a read error ends the input, as it does natively
        }
        if (n <= 0) break;
        // A full ring: wait until the engine takes some.
        for (let data = buf.subarray(0, n); data.length; ) {
          const r = Atomics.load(h, 1);
          const k = ringWrite(workerData.sab, data);
          data = data.subarray(k);
          if (data.length) Atomics.wait(h, 1, r, 100);
        }
      }
      ringClose(workerData.sab);`, { eval: true, workerData: { sab, ringPath } });
    reader.unref();
    return { sab: sab, read: ring.ringRead };
  };
}
