// One search at a time: what the page sends the engine, and which search an
// engine line belongs to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Searcher } from '../../page/searcher.js';

function fakeEngine() {
  const e = { sent: [], listeners: [] };
  e.send = (line) => e.sent.push(line);
  e.onLine = (f) => e.listeners.push(f);
  e.say = (line) => e.listeners.forEach((f) => f(line));
  return e;
}

test('a new search while one runs: stop, its bestmove, then the new position and go', () => {
  const e = fakeEngine();
  const infos = [], moves = [];
  const s = new Searcher(e, {
    onInfo: (info, req) => infos.push([req.id, info.depth]),
    onBestMove: (move, req) => moves.push([req.id, move]),
  });
  s.start({ id: 1, position: 'position startpos', go: 'go infinite' });
  e.say('info score cp 20 depth 1 nodes 20 time 0 pv e2e4');
  s.start({ id: 2, position: 'position startpos moves e2e4', go: 'go infinite' });
  s.start({ id: 3, position: 'position startpos moves d2d4', go: 'go infinite' });  // replaces 2
  assert.deepEqual(e.sent, ['position startpos', 'go infinite', 'stop'], 'one stop, nothing new yet');
  e.say('info score cp 25 depth 2 nodes 80 time 1 pv e2e4 e7e5');  // still the first search
  e.say('bestmove e2e4');
  assert.deepEqual(e.sent.slice(3), ['position startpos moves d2d4', 'go infinite']);
  e.say('info score cp -5 depth 1 nodes 20 time 0 pv d7d5');
  assert.deepEqual(infos, [[1, 1], [1, 2], [3, 1]]);
  assert.deepEqual(moves, [[1, 'e2e4']]);
  assert.equal(s.busy, true);
});

test('stop ends the search and drops a waiting one; with nothing running it sends nothing', () => {
  const e = fakeEngine();
  const moves = [];
  const s = new Searcher(e, { onBestMove: (move, req) => moves.push([req.id, move]) });
  s.stop();
  e.say('bestmove e2e4');  // not ours: no search was started
  assert.deepEqual(e.sent, []);
  s.start({ id: 1, position: 'position startpos', go: 'go movetime 100' });
  s.start({ id: 2, position: 'position startpos', go: 'go infinite' });
  s.stop();
  s.stop();
  e.say('bestmove (none)');
  assert.deepEqual(e.sent, ['position startpos', 'go movetime 100', 'stop']);
  assert.deepEqual(moves, [[1, '(none)']]);
  assert.equal(s.busy, false);
});

test('a request replaced before it ran still sends its options, before the one that replaced it', () => {
  const sent = [];
  let listener;
  const engine = { send: (l) => sent.push(l), onLine: (f) => { listener = f; } };
  const s = new Searcher(engine);
  s.start({ position: 'position startpos', go: 'go infinite' });
  s.start({ position: 'position startpos moves e2e4', go: 'go infinite', options: ['setoption name Threads value 2'] });
  s.start({ position: 'position startpos moves d2d4', go: 'go infinite', options: ['setoption name Hash value 64'] });
  sent.length = 0;
  listener('bestmove e2e4');
  assert.deepEqual(sent, ['setoption name Threads value 2', 'setoption name Hash value 64',
                          'position startpos moves d2d4', 'go infinite']);
});

test('a search that probes first: "probe" between the position and go, its answers kept with the request', () => {
  const e = fakeEngine();
  const seen = [];
  const s = new Searcher(e, { onInfo: (info, req) => seen.push([info.pv[0], req.tablebase.moves.get(info.pv[0])]) });
  const req = { position: 'position fen 8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1', go: 'go infinite', probe: true };
  s.start(req);
  assert.deepEqual(e.sent, [req.position, 'probe', 'go infinite']);
  for (const l of ['tablebase: win dtz 1', 'tablebase: b1c2 win dtz 1', 'tablebase: b1b2 draw', 'tablebase: a1a2 none'])
    e.say(l);
  e.say('info score cp 29870 depth 3 nodes 300 time 1 pv b1c2');
  assert.equal(req.tablebase.root, 1);
  assert.deepEqual([...req.tablebase.moves], [['b1c2', 1], ['b1b2', 0], ['a1a2', null]]);
  assert.deepEqual(seen, [['b1c2', 1]]);
  // A search that does not probe keeps no answers, even stray ones.
  e.say('bestmove b1c2');
  const plain = { position: 'position startpos', go: 'go depth 1' };
  s.start(plain);
  e.say('tablebase: none');
  assert.equal(plain.tablebase, undefined);
});
