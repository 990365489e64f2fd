// The JavaScript side of the engine's threads in the browser and under node
// (src/search/threads.h): a helper thread is one of the workers emscripten
// starts with the engine, as many as Module.qfThreadPool or the cores
// (web/engine/engine.cmake). The engine's thread never returns to its event
// loop while it runs, so no worker can be added later.
mergeInto(LibraryManager.library, {
  // How many workers there are for helper threads, busy or not; at least 1.
  qf_thread_pool__deps: ['$PThread'],
  qf_thread_pool: function () {
    return Math.max(1, PThread.unusedWorkers.length + PThread.runningWorkers.length);
  },
});
