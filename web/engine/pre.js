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
    // A pipe, a socket or a terminal is read through the reader's event
    // loop, never by a read that blocks: node cannot end while one of its
    // threads waits in the system for input, so "quit" with the input still
    // open (as GUIs keep it) would leave the process running. A file, which
    // never keeps a read waiting, is read straight through.
    const reader = new (require('worker_threads').Worker)(`
      const { workerData } = require('worker_threads');
      const fs = require('fs');
      const { ringWrite, ringClose } = require(workerData.ringPath);
      const h = new Int32Array(workerData.sab, 0, 4);
      // Puts data into the ring; while it is full, waits until the engine takes some.
      const put = (data) => {
        while (data.length) {
          const r = Atomics.load(h, 1);
          data = data.subarray(ringWrite(workerData.sab, data));
          if (data.length) Atomics.wait(h, 1, r, 100);
        }
      };
      let stream = null;
      try {
        const st = fs.fstatSync(0);
        if (st.isFIFO() || st.isSocket())
          stream = new (require('net').Socket)({ fd: 0, readable: true, writable: false });
        else if (require('tty').isatty(0))
          stream = new (require('tty').ReadStream)(0);
      } catch (e) {
        stream = null;
      }
      if (stream) {
        let closed = false;
        const close = () => { if (!closed) { closed = true; ringClose(workerData.sab); } };
        stream.on('data', put);
        stream.on('end', close);
        stream.on('close', close);
        stream.on('error', close);  // a read error ends the input, as it does natively
      } else {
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
          put(buf.subarray(0, n));
        }
        ringClose(workerData.sab);
      }`, { eval: true, workerData: { sab, ringPath } });
    reader.unref();
    return { sab: sab, read: ring.ringRead };
  };
}
