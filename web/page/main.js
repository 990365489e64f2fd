// The page: a game against the engine (with clocks and a strength) or an
// analysis board (lines and arrows, the game as a tree, PGN in and out, a
// review of the whole game), on a chessground board, with the engine in a
// Web Worker (window.engine: send and onLine). The game and the settings
// are kept in the browser's storage and come back on a reload.
import { Chessground } from 'chessground';
import { Engine } from '../engine/engine.mjs';
import { Game, INITIAL_FEN } from './game.js';
import { Searcher } from './searcher.js';
import { whiteEval, scoreCp, tablebaseResult } from './uci-info.js';
import { Clock, parseTimeControl } from './clock.js';
import { chess960Fen } from './chess960.js';
import { TableFiles } from './tables.js';
import { $ } from './dom.js';
import { hashFor, setControl, restoreSettings, saveSettings as storeSettings, restoreGame, saveGame as storeGame } from './settings.js';
import { EngineOptions } from './engine-options.js';
import { ReviewController } from './review-controller.js';
import { bindNavigation } from './navigation.js';
import { bindPgnBox } from './pgn-box.js';
import { bindPromotion, askPromotion } from './promotion.js';
import { showBar, showLines as drawLines, arrowShapes, showMoves as drawMoves, showGraph, graphNode,
         showClocks as drawClocks } from './views.js';

const cores = navigator.hardwareConcurrency || 1;
// A phone's screen shows the engine settings folded.
if (matchMedia('(max-width: 700px)').matches) $('settings-box').open = false;

// ---- settings: the defaults, then what was kept at the last visit
for (let n = 1; n <= cores; n++) $('threads').add(new Option(String(n), String(n)));
$('threads').value = String(Math.max(1, Math.min(8, cores - 1)));
// The hash by the device's memory: 32 MB for each of its GB, up to 256 MB
// (64 where the browser does not say), as the nearest size offered below.
$('hash').value = String(hashFor(navigator.deviceMemory, [...$('hash').options].map((o) => Number(o.value))));
const savedSettings = restoreSettings();
function saveSettings() { storeSettings(cg ? cg.state.orientation : 'white'); }

// ---- the game
let game = new Game();
let generation = 0;  // bumped on every change of the position: older searches are stale
let pendingPromotion = null;
let ended = null;    // a game's end that the position does not show: "White lost on time", ...
let clock = null;    // the clocks of a game against the engine with a time control
const lines = [];    // the current position's lines, best first: { score, san, uci, depth }
let lastInfo = null;

const savedGame = restoreGame($('mode').value == 'analyse');
if (savedGame) ({ game, ended, clock } = savedGame);
function saveGame() { storeGame(game, ended, clock); }
// The clocks' times are kept as they run.
addEventListener('pagehide', () => saveGame());

// ---- the engine
// Without cross-origin isolation there is no engine: the page says why
// instead of failing as a whole.
// The endgame tables it is given: the page's own set, and a folder the
// player picks.
const tables = new TableFiles();
let engine;
try {
  engine = new Engine({ files: tables });
} catch (e) {
  engine = { send() {}, onLine() { return () => {}; } };
  console.warn(e.message);
  setTimeout(() => { $('status').textContent = e.message; });
}
window.engine = engine;
let engineReady = false;
const options = new EngineOptions();
engine.onLine((line) => {
  options.read(line);
  if (line == 'uciok') {
    fillStrengths();
    // The page's threads and hash from the start, for the console's
    // searches too; the tables once their list is in (the page does not wait
    // for it: a search under way starts again with them).
    for (const l of options.lines({ Threads: $('threads').value, Hash: $('hash').value })) engine.send(l);
    tables.load().catch(() => 0).then(() => {
      showTables();
      const syzygy = tables.syzygyPath();
      if (!syzygy) return;
      for (const l of options.lines({ SyzygyPath: syzygy })) engine.send(l);
      if (engineReady && searcher.busy) changed();
    });
  }
  if (line == 'readyok' && !engineReady) {
    engineReady = true;
    update();
  } else if (line.startsWith('engine(): ')) {
    console.error(line);
    $('status').textContent = line;
  }
});
engine.send('uci');
engine.send('isready');

// The strengths the engine offers, and the one chosen at the last visit.
function fillStrengths() {
  const sel = $('strength');
  while (sel.options.length > 1) sel.remove(1);
  for (const [label, value] of options.strengths()) sel.add(new Option(label, value));
  if (savedSettings.strength) setControl('strength', savedSettings.strength);
}

// The learned evaluation runs with the SIMD128 build; the build without
// SIMD128 keeps to the hand-written one, which is faster there.
const networkBuild = engine.script == 'quillfeint.js';
function searchSettings() {
  return { threads: $('threads').value, hash: $('hash').value, chess960: game.chess960, multipv: $('multipv').value,
           strength: $('strength').value, syzygy: tables.syzygyPath(), network: networkBuild };
}
function searchOptions(kind) {
  $('evaluation').textContent = options.evaluation(kind, searchSettings()) == 'network' ?
    'learned network (SIMD128)' : 'hand-written evaluation';
  return options.forSearch(kind, searchSettings());
}

// What tables there are, beside the folder picker.
function showTables() {
  const served = tables.served.size, own = tables.own.size;
  $('tables-status').textContent = [served && `${served} files with the page`, own && `${own} of yours`]
    .filter(Boolean).join(', ') || 'none';
}
$('tables-folder').addEventListener('change', (e) => {
  tables.pick(e.target.files);
  showTables();
  changed();
});

const searcher = new Searcher(engine, {
  onInfo(info, req) {
    if (info.bound) return;
    if (req.kind == 'review') return review.info(info, req);
    if (req.generation != generation) return;
    const evaluation = whiteEval(info, req.turn);
    const k = (info.multipv || 1) - 1;
    lines[k] = { score: evaluation, uci: info.pv, san: game.sanLine(info.pv), depth: info.depth,
                 fullmoves: game.pos.fullmoves, turn: req.turn,
                 tablebase: tablebaseResult(req.tablebase?.moves.get(info.pv[0]), req.turn) };
    if (k == 0) {
      lastInfo = info;
      game.node.eval = evaluation;
      if (!outcome()) showBar(scoreCp(evaluation));
    }
    lines.length = Math.min(lines.length, Number(req.multipv) || 1);
    showLines();
    showGraph(game);
  },
  onBestMove(move, req) {
    if (req.kind == 'review') return review.bestMove();
    if (req.generation != generation || req.kind != 'play') return;
    if (ended || game.result()) return;
    if (game.play(move)) {
      clock?.moved(req.turn);
      changed();
    }
  },
});

// ---- the review of a game (review-controller.js)
const review = new ReviewController({
  game: () => game,
  searcher,
  options: () => searchOptions('review'),
  generation: () => ++generation,
  started() {
    lines.length = 0;
    showLines();
    sync();
  },
  finished: () => changed(),
});

// ---- the board
const cg = Chessground($('board'), {
  fen: game.fen(),
  orientation: savedSettings.orientation == 'black' ? 'black' : 'white',
  movable: { free: false, showDests: true, events: { after: userMove } },
  premovable: { enabled: false },
  animation: { duration: 150 },
  drawable: { enabled: true },
});
$('bar').classList.toggle('flipped', cg.state.orientation == 'black');

function mode() { return $('mode').value; }
function human() { return mode() == 'analyse' ? 'both' : mode(); }

function userMove(orig, dest) {
  if (game.isPromotion(orig, dest)) {
    pendingPromotion = orig + dest;
    askPromotion(game.turn(), dest, cg.state.orientation);
    return;
  }
  playerMove(orig + dest);
}

function playerMove(uci) {
  const side = game.turn();
  if (game.play(uci)) {
    if (mode() != 'analyse') clock?.moved(side);
    changed();
  } else sync();
}

bindPromotion((role) => {
  const uci = pendingPromotion + role;
  pendingPromotion = null;
  playerMove(uci);
});

// The position changed: show it, and start whatever search the mode wants.
function changed() {
  generation++;
  lines.length = 0;
  lastInfo = null;
  update();
  saveGame();
}

// A game hides the evaluation bar unless the player asks for it; analysis
// hides what only a game uses (clock, time a move, strength).
function showControls() {
  const analysing = mode() == 'analyse';
  $('bar').style.visibility = analysing || $('game-bar').checked ? '' : 'hidden';
  for (const id of ['tc', 'strength', 'game-bar']) $(id).closest('label').hidden = analysing;
  $('movetime-label').hidden = analysing || $('tc').value != 'move';
}

function update() {
  sync();
  showControls();
  $('fen').value = game.fen();
  showMoves();
  const result = ended || game.result();
  $('result').textContent = result ? `Game over: ${result}` : '';
  showGraph(game);
  showLines();
  const known = game.node.eval;
  if (result) showBar(0, outcome());
  else if (known) showBar(scoreCp(known));
  else if ($('bar-result').textContent) showBar(0);  // after a finished game, even until a score comes
  showClocks();
  if (!engineReady) return;
  if (review.running) return;
  const side = game.turn();
  $('status').textContent = result ? 'game over' :
    mode() == 'analyse' ? 'analysing' : side == human() ? 'your move' : 'the engine thinks';
  if (result) {
    // Nothing more to think about: no line of the game's last position stays.
    searcher.stop();
    lines.length = 0;
    showLines();
    clock?.stop();
    return;
  }
  const base = { position: game.uciPosition(), turn: side, generation, probe: tablebaseProbe() };
  if (mode() == 'analyse') {
    searcher.start({ ...base, kind: 'analyse', multipv: $('multipv').value, options: searchOptions('analyse'),
                     go: 'go infinite' });
  } else if (side != human()) {
    const go = clock ? `go ${clock.goParams()}` : `go movetime ${$('movetime').value}`;
    searcher.start({ ...base, kind: 'play', options: searchOptions('play'), go });
  } else searcher.stop();
}

// Whether to ask the tables about the position before the analysis: a
// position they may hold (few pieces, no castling right) with tables there.
function tablebaseProbe() {
  return mode() == 'analyse' && !!tables.syzygyPath() && game.pos.board.occupied.size() <= 7 &&
         game.pos.castles.castlingRights.isEmpty();
}

// The result of a game that is over: '1-0', '0-1' or '½-½', from the
// position (a mate; every other end the position shows is a draw) or from
// how it ended otherwise (a resignation, a flag).
function outcome() {
  if (ended) return game.headers.get('Result') || null;
  if (!game.result()) return null;
  return game.pos.isCheckmate() ? (game.turn() == 'white' ? '0-1' : '1-0') : '½-½';
}

// The board shows the current position; only the side to move may move,
// and in a game only when that is the player's side and the game goes on.
function sync() {
  const side = game.turn();
  const over = !!(ended || game.result()) && mode() != 'analyse';
  const mine = !review.running && !over && (human() == 'both' || human() == side);
  const last = game.node.uci;
  cg.set({
    fen: game.fen(),
    turnColor: side,
    check: game.pos.isCheck() ? side : false,
    lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
    movable: { color: mine && !game.result() ? side : undefined, dests: mine ? game.dests() : new Map() },
  });
  showArrows();
}

// The lines, and their arrows on the board; none in a game against the
// engine (the player would see its thoughts).
function showLines() {
  drawLines(lines, lastInfo);
  showArrows();
}
function showArrows() {
  cg.setAutoShapes($('arrows').checked && mode() == 'analyse' ? arrowShapes(lines) : []);
}
function showMoves() { drawMoves(game, goTo); }
function showClocks() { drawClocks(clock, cg ? cg.state.orientation : 'white'); }

// Steps to another position of the tree (clicks, keys, the graph).
function goTo(node) {
  if (node == game.node) return;
  game.goTo(node);
  changed();
}

bindNavigation(() => game, goTo);

$('graph').addEventListener('click', (e) => {
  const node = graphNode(game, e.clientX);
  if (node) goTo(node);
});

// ---- controls
$('new').addEventListener('click', newGame);
function newGame() {
  const c960 = $('c960').checked;
  let fen = INITIAL_FEN;
  if (c960) {
    const typed = $('c960-n').value.trim();
    const n = typed === '' ? Math.floor(Math.random() * 960) : Number(typed);
    if (!Number.isInteger(n) || n < 0 || n > 959) {
      $('fen-error').textContent = `Chess960: "${typed}" is not a start position number (0 to 959)`;
      return;
    }
    fen = chess960Fen(n);
    game.load(fen, { chess960: true });
    game.headers.set('Variant', 'Chess960');
    game.headers.set('Chess960', String(n));
  } else game.load(fen);
  clearAnalysis();
  ended = null;
  startClock();
  game.headers.set('Date', pgnDate(new Date()));
  // The PGN box keeps no game of before.
  $('pgn-text').value = '';
  $('pgn-error').textContent = '';
  if (mode() != 'analyse') {
    // The engine with the strength it plays at.
    const strength = $('strength').selectedOptions[0];
    const engineName = $('strength').value == 'max' || !strength ? 'Quillfeint' : `Quillfeint (${strength.textContent})`;
    game.headers.set('White', mode() == 'white' ? 'Player' : engineName);
    game.headers.set('Black', mode() == 'black' ? 'Player' : engineName);
    if (clock) game.headers.set('TimeControl', $('tc').value.replace(/^(\d+)\+/, (_, m) => `${Number(m) * 60}+`));
  }
  changed();
}

// The clocks of a new game: they start with its first move, as on a server.
// A date as PGN writes it: "2027.01.01".
function pgnDate(d) {
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
}

function startClock() {
  const tc = mode() == 'analyse' ? null : parseTimeControl($('tc').value);
  clock = tc ? new Clock(tc.base, tc.increment) : null;
  showClocks();
}

$('back').addEventListener('click', () => {
  if (review.running) return;
  game.undo(1);
  // In a game, back to the player's own move.
  if (mode() != 'analyse' && game.turn() != human()) game.undo(1);
  if (mode() != 'analyse') ended = null;
  clearAnalysis();
  changed();
});
// Resigning asks once more: the button turns to a confirmation for a few
// seconds, and only a second click resigns.
let resignAsked = 0;
$('resign').addEventListener('click', () => {
  if (mode() == 'analyse' || ended || game.result()) return;
  if (!resignAsked) {
    $('resign').textContent = 'Resign? Click again';
    $('resign').classList.add('confirm');
    resignAsked = setTimeout(resetResign, 4000);
    return;
  }
  resetResign();
  const me = human();
  ended = `${me == 'white' ? 'White' : 'Black'} resigned`;
  game.headers.set('Result', me == 'white' ? '0-1' : '1-0');
  changed();
});
function resetResign() {
  clearTimeout(resignAsked);
  resignAsked = 0;
  $('resign').textContent = 'Resign';
  $('resign').classList.remove('confirm');
}
$('flip').addEventListener('click', () => {
  cg.toggleOrientation();
  $('bar').classList.toggle('flipped', cg.state.orientation == 'black');
  showClocks();
  saveSettings();
});
$('mode').addEventListener('change', () => {
  if (mode() != 'analyse') cg.set({ orientation: mode() });
  $('bar').classList.toggle('flipped', cg.state.orientation == 'black');
  startClock();
  saveSettings();
  changed();
});
for (const id of ['tc', 'movetime', 'strength', 'c960', 'c960-n', 'review-limit', 'game-bar']) {
  $(id).addEventListener('change', () => {
    if (id == 'tc') startClock();
    showControls();
    saveSettings();
  });
}
// An engine setting takes effect at once: the search starts again with it.
for (const id of ['multipv', 'threads', 'hash', 'arrows']) {
  $(id).addEventListener('change', () => {
    saveSettings();
    if (id == 'arrows') showArrows();
    else changed();
  });
}
$('load').addEventListener('click', loadFen);
$('fen').addEventListener('keydown', (e) => { if (e.key == 'Enter') loadFen(); });

function loadFen() {
  const err = game.load($('fen').value);
  if (err) {
    $('fen-error').textContent = err.message;
    return;
  }
  ended = null;
  clearAnalysis();
  startClock();
  changed();
}

function clearAnalysis() {
  $('fen-error').textContent = '';
  $('summary').textContent = '';
}

// ---- clocks
setInterval(() => {
  if (!clock || !clock.running || ended || game.result()) return;
  const flag = clock.flagged();
  if (flag) {
    clock.stop();
    ended = `${flag == 'white' ? 'White' : 'Black'} lost on time`;
    game.headers.set('Result', flag == 'white' ? '0-1' : '1-0');
    changed();
  }
  showClocks();
}, 100);

// ---- PGN: a game read from one is analysed
bindPgnBox(() => game, (g) => {
  game = g;
  if (mode() != 'analyse') setControl('mode', 'analyse');
  ended = null;
  clock = null;
  clearAnalysis();
  saveSettings();
  changed();
});

// For the console (and the page's tests): the game and its clocks.
window.board = { get game() { return game; }, get clock() { return clock; } };

update();
