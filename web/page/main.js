// The page: a game against the engine or an analysis, on a chessground
// board, with the engine in a Web Worker (window.engine: send and onLine).
import { Chessground } from 'chessground';
import { Engine } from '../engine/engine.mjs';
import { Game, INITIAL_FEN } from './game.js';
import { Searcher } from './searcher.js';
import { whiteScore, formatScore, scoreCp, whiteShare } from './uci-info.js';
import { drawGraph } from './graph.js';

const $ = (id) => document.getElementById(id);

const game = new Game();
let generation = 0;  // bumped on every change of the game: older searches are stale
let pendingPromotion = null;

// Without cross-origin isolation there is no engine: the page says why
// instead of failing as a whole.
let engine;
try {
  engine = new Engine();
} catch (e) {
  engine = { send() {}, onLine() { return () => {}; } };
  console.warn(e.message);
  setTimeout(() => { $('status').textContent = e.message; });
}
window.engine = engine;
let engineReady = false;
engine.onLine((line) => {
  if (line == 'readyok' && !engineReady) {
    engineReady = true;
    update();
  } else if (line.startsWith('engine(): ')) {
    console.error(line);
    $('status').textContent = line;
  }
});
engine.send('uci');
// All cores but one search, at most eight: the page itself stays responsive.
const cores = navigator.hardwareConcurrency || 1;
engine.send(`setoption name Threads value ${Math.max(1, Math.min(8, cores - 1))}`);
engine.send('isready');

const searcher = new Searcher(engine, {
  onInfo(info, req) {
    if (req.generation != generation) return;
    const score = whiteScore(info.score, req.turn);
    game.evals[game.ply] = scoreCp(score);
    $('score').textContent = formatScore(score);
    $('depth').textContent = `depth ${info.depth}`;
    const nps = info.time > 0 ? `, ${Math.round(info.nodes / info.time)} kN/s` : '';
    $('nodes').textContent = info.nodes !== undefined ? `${info.nodes} nodes${nps}` : '';
    const san = game.sanLine(info.pv);
    $('pv').textContent = san.join(' ');
    showBar(scoreCp(score));
    drawGraph($('graph'), game.evals, game.ply);
  },
  onBestMove(move, req) {
    if (req.generation != generation || req.kind != 'play') return;
    if (game.play(move)) changed();
  },
});

const cg = Chessground($('board'), {
  fen: game.fen(),
  movable: { free: false, showDests: true, events: { after: userMove } },
  premovable: { enabled: false },
  animation: { duration: 150 },
});

function mode() { return $('mode').value; }
function human() { return mode() == 'analyse' ? 'both' : mode(); }

function userMove(orig, dest) {
  if (game.isPromotion(orig, dest)) {
    pendingPromotion = orig + dest;
    $('promotion').hidden = false;
    return;
  }
  if (game.play(orig + dest)) changed();
  else sync();
}

for (const b of $('promotion').querySelectorAll('button')) {
  b.addEventListener('click', () => {
    $('promotion').hidden = true;
    const uci = pendingPromotion + b.dataset.role;
    pendingPromotion = null;
    if (game.play(uci)) changed();
    else sync();
  });
}

// The game changed: show it, and start whatever search the mode wants.
function changed() {
  generation++;
  clearLines();
  update();
}

function update() {
  sync();
  $('fen').value = game.fen();
  $('moves').textContent = game.moveText();
  const result = game.result();
  $('result').textContent = result ? `Game over: ${result}` : '';
  drawGraph($('graph'), game.evals, game.ply);
  const known = game.evals[game.ply];
  if (known !== null && known !== undefined) showBar(known);
  if (!engineReady) return;
  const side = game.turn();
  $('status').textContent = result ? 'game over' :
    mode() == 'analyse' ? 'analysing' : side == human() ? 'your move' : 'the engine thinks';
  if (result) {
    searcher.stop();
    return;
  }
  const base = { position: game.uciPosition(), turn: side, generation };
  if (mode() == 'analyse') searcher.start({ ...base, kind: 'analyse', go: 'go infinite' });
  else if (side != human()) searcher.start({ ...base, kind: 'play', go: `go movetime ${$('movetime').value}` });
  else searcher.stop();
}

// The board shows the game; only the side to move may move, and in a game
// only when that is the player's side.
function sync() {
  const side = game.turn();
  const mine = human() == 'both' || human() == side;
  const last = game.moves[game.ply - 1];
  cg.set({
    fen: game.fen(),
    turnColor: side,
    check: game.pos.isCheck() ? side : false,
    lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
    movable: { color: mine && !game.result() ? side : undefined, dests: mine ? game.dests() : new Map() },
  });
}

function showBar(cp) {
  $('bar-white').style.height = `${(100 * whiteShare(cp)).toFixed(1)}%`;
}

$('new').addEventListener('click', () => {
  game.load(INITIAL_FEN);
  clearAnalysis();
  changed();
});
$('back').addEventListener('click', () => {
  game.undo(1);
  // In a game, back to the player's own move.
  if (mode() != 'analyse' && game.turn() != human()) game.undo(1);
  clearAnalysis();
  changed();
});
$('flip').addEventListener('click', () => {
  cg.toggleOrientation();
  $('bar').classList.toggle('flipped', cg.state.orientation == 'black');
});
$('mode').addEventListener('change', () => {
  if (mode() != 'analyse') cg.set({ orientation: mode() });
  $('bar').classList.toggle('flipped', cg.state.orientation == 'black');
  changed();
});
$('load').addEventListener('click', loadFen);
$('fen').addEventListener('keydown', (e) => { if (e.key == 'Enter') loadFen(); });

function loadFen() {
  const err = game.load($('fen').value);
  if (err) {
    $('fen-error').textContent = err.message;
    return;
  }
  clearAnalysis();
  changed();
}

function clearAnalysis() {
  $('fen-error').textContent = '';
  clearLines();
}

// What the engine said of another position is not shown for this one.
function clearLines() {
  for (const id of ['score', 'depth', 'nodes', 'pv']) $(id).textContent = '';
  $('score').textContent = '–';
}

update();
