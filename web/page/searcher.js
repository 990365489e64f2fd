// The page's searches, one at a time: the engine must answer "bestmove"
// before the next "position" and "go" make sense, so a new request while a
// search runs sends "stop" and waits for that "bestmove" before it starts.
import { parseInfo, parseTablebase } from './uci-info.js';

export class Searcher {
  // engine: anything with send(line) and onLine(callback), as window.engine.
  // onInfo(info, request) for each scored info line of the running search,
  // onBestMove(move, request) when a search ends ("(none)" or the like when
  // there is no move). request is what start() was given.
  constructor(engine, { onInfo = () => {}, onBestMove = () => {} } = {}) {
    this.engine = engine;
    this.onInfo = onInfo;
    this.onBestMove = onBestMove;
    this.current = null;  // the request whose search runs in the engine
    this.next = null;     // the request to start once it has ended
    this.stopping = false;
    engine.onLine((line) => this.line(line));
  }

  get busy() { return this.current !== null; }

  // request: { position: 'position ...', go: 'go ...', options: lines sent
  // before them (setoption ...), probe: true to ask the endgame tables about
  // the position first, ...anything else }. With probe the request gets
  // tablebase: { root, moves }, the distances "probe" gives for the position
  // and by move (uci-info.js, parseTablebase), before the search's lines.
  start(request) {
    if (this.current) {
      // A request replaced before it ran still sets its options.
      if (this.next?.options?.length)
        request = { ...request, options: [...this.next.options, ...(request.options || [])] };
      this.next = request;
      this.stop(true);
    } else {
      this.run(request);
    }
  }

  // Ends the running search; keepNext leaves a request made by start() to
  // follow it.
  stop(keepNext = false) {
    if (!keepNext) this.next = null;
    if (this.current && !this.stopping) {
      this.stopping = true;
      this.engine.send('stop');
    }
  }

  run(request) {
    this.current = request;
    request.startedAt = globalThis.performance?.now() ?? Date.now();
    this.stopping = false;
    for (const line of request.options || []) this.engine.send(line);
    this.engine.send(request.position);
    if (request.probe) {
      request.tablebase = { root: null, moves: new Map() };
      this.engine.send('probe');
    }
    this.engine.send(request.go);
  }

  line(line) {
    if (!this.current) return;
    if (line.startsWith('tablebase: ') && this.current.tablebase) {
      const tb = parseTablebase(line);
      if (tb?.move) this.current.tablebase.moves.set(tb.move, tb.dist);
      else if (tb) this.current.tablebase.root = tb.dist;
    } else if (line.startsWith('info ')) {
      const info = parseInfo(line);
      if (info) this.onInfo(info, this.current);
    } else if (line.startsWith('bestmove')) {
      const done = this.current;
      this.current = null;
      const next = this.next;
      this.next = null;
      this.onBestMove(line.split(/\s+/)[1] || '', done);
      if (next && !this.current) this.run(next);
    }
  }
}
