// The page's engine in a Web Worker. Without cross-origin isolation there is
// no engine: a stand-in that answers nothing takes its place and the page
// says why instead of failing as a whole.
import { Engine } from '../engine/engine.mjs';
import { $ } from './dom.js';

// Starts the engine with the tables it may read (files). Every line it
// writes goes to options (the option list); uciok() runs on each 'uciok',
// ready() on the first 'readyok'; an engine's error line is shown.
export function startEngine({ files, options, uciok, ready }) {
  let engine;
  try {
    engine = new Engine({ files });
  } catch (e) {
    engine = { send() {}, onLine() { return () => {}; } };
    console.warn(e.message);
    setTimeout(() => { $('status').textContent = e.message; });
  }
  let isReady = false;
  engine.onLine((line) => {
    options.read(line);
    if (line == 'uciok') uciok();
    if (line == 'readyok' && !isReady) {
      isReady = true;
      ready();
    } else if (line.startsWith('engine(): ')) {
      console.error(line);
      $('status').textContent = line;
    }
  });
  return engine;
}
