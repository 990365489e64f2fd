// The JavaScript side of the engine's input poll (src/frontend/poll_web.cpp):
// whole lines out of the input ring. Module.qfInput is {sab, read}: the ring
// and ring.js's ringRead, set by the worker glue in a browser, or a function
// making them, set by pre.js under node. Lines are split here, in a buffer
// that grows, so a line may be longer than the ring.
mergeInto(LibraryManager.library, {
  $QfInput: {
    ring: null,
    bytes: null,  // made on the first fill: the library keeps no objects here
    length: 0,    // bytes[0..length) arrived and not yet taken
    closed: false,
    // Takes what the ring holds into bytes; with wait set, first sleeps
    // until something arrives or the input ends.
    fill: function (wait) {
      if (QfInput.closed) return;
      if (!QfInput.ring) {
        var input = Module['qfInput'];
        if (typeof input == 'function') input = input();
        QfInput.ring = input;
        QfInput.bytes = new Uint8Array(4096);
      }
      if (!QfInput.ring) {  // nothing to read from: an empty input
        QfInput.closed = true;
        return;
      }
      var open = QfInput.ring.read(QfInput.ring.sab, wait, function (data) {
        var need = QfInput.length + data.length;
        if (need > QfInput.bytes.length) {
          var grown = new Uint8Array(Math.max(need, 2 * QfInput.bytes.length));
          grown.set(QfInput.bytes.subarray(0, QfInput.length));
          QfInput.bytes = grown;
        }
        QfInput.bytes.set(data, QfInput.length);
        QfInput.length = need;
      });
      if (!open) QfInput.closed = true;
    },
    // Length of the first whole line (or of the last one, unfinished, at the
    // end of input); -1 when there is none yet.
    lineLength: function () {
      if (!QfInput.bytes) return -1;
      var nl = QfInput.bytes.subarray(0, QfInput.length).indexOf(10);
      if (nl >= 0) return nl;
      return QfInput.closed && QfInput.length > 0 ? QfInput.length : -1;
    },
  },

  // The next line's length without its newline. With wait set, waits for a
  // whole line; returns -1 at the end of input. Without wait, returns -2
  // when no whole line is there yet and the input goes on.
  qf_input_line__deps: ['$QfInput'],
  qf_input_line: function (wait) {
    for (;;) {
      var n = QfInput.lineLength();
      if (n >= 0) return n;
      if (QfInput.closed) return -1;
      var before = QfInput.length;
      QfInput.fill(wait);
      if (!wait && QfInput.length == before && !QfInput.closed) return -2;
    }
  },

  // Copies the next line's n bytes to dst and drops them and the newline.
  qf_input_take__deps: ['$QfInput'],
  qf_input_take: function (dst, n) {
    if (!QfInput.bytes) return;
    HEAPU8.set(QfInput.bytes.subarray(0, n), dst);
    var used = Math.min(n + 1, QfInput.length);
    QfInput.bytes.copyWithin(0, used, QfInput.length);
    QfInput.length -= used;
  },
});
