// The JavaScript side of the files the page serves (src/tablebase/
// web_files.cpp): at start-up, on the engine's main thread, hands the page
// the engine's memory and the mailbox's address through the worker glue's
// Module.qfFiles. Under node there is no page: the engine reads its own files.
mergeInto(LibraryManager.library, {
  qf_files_announce: function (mailbox) {
    var announce = Module['qfFiles'];
    if (typeof announce != 'function') return 0;
    announce(wasmMemory, mailbox);
    return 1;
  },
});
