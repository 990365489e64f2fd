// The page: a game against the engine (with clocks and a strength) or an
// analysis board (lines and arrows, the game as a tree, PGN in and out, a
// review of the whole game), on a chessground board, with the engine in a
// Web Worker (window.engine: send and onLine). The game and the settings
// are kept in the browser's storage and come back on a reload.
import { Chessground } from 'chessground';
import { startEngine } from './engine-start.js';
import { Game } from './game.js';
import { Searcher } from './searcher.js';
import { whiteEval, scoreCp, tablebaseResult } from './uci-info.js';
import { bindControls } from './controls.js';
import { bindKeys } from './keys.js';
import { bindLinePeek } from './line-peek.js';
import { showGameInfo, showSummary } from './game-info.js';
import { TableFiles, bindTablesUi, showMissingTable } from './tables.js';
import { $ } from './dom.js';
import { EVALUATION_WORDS, disableNetworkChoice } from './evaluation-choice.js';
import { replyPause } from './reply-pause.js';
import { fillEngineControls, setControl, restoreSettings, saveSettings as storeSettings, restoreGame, saveGame as storeGame } from './settings.js';
import { EngineOptions } from './engine-options.js';
import { ReviewController } from './review-controller.js';
import { bindNavigation } from './navigation.js';
import { bindPgnBox } from './pgn-box.js';
import { bindPromotion, askPromotion } from './promotion.js';
import { showBar, showLines as drawLines, arrowShapes, showMoves as drawMoves, showGraph, graphNode,
         showClocks as drawClocks, showControls } from './views.js';

const cores = navigator.hardwareConcurrency || 1;
// A phone's screen shows the engine settings folded.
if (matchMedia('(max-width: 700px)').matches) $('settings-box').open = false;

// ---- settings: the defaults, then what was kept at the last visit
fillEngineControls(cores, navigator.deviceMemory);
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
let analysisStopped = false;  // the player stopped the analysis (space, or the button)

const savedGame = restoreGame($('mode').value == 'analyse');
if (savedGame) ({ game, ended, clock } = savedGame);
function saveGame() { storeGame(game, ended, clock); }
// The clocks' times are kept as they run.
addEventListener('pagehide', () => saveGame());

// ---- the engine (engine-start.js), with the endgame tables it is given:
// the page's own set, and a folder the player picks
const tables = new TableFiles();
let engineReady = false;
const options = new EngineOptions();
const engine = startEngine({
  files: tables,
  options,
  uciok() {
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
  },
  ready() {
    engineReady = true;
    update();
  },
});
window.engine = engine;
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
// The player's switch between them stays at the classic one there.
const networkBuild = engine.script == 'quillfeint.js';
if (!networkBuild) disableNetworkChoice();
function searchSettings() {
  return { threads: $('threads').value, hash: $('hash').value, chess960: game.chess960, multipv: $('multipv').value,
           strength: $('strength').value, syzygy: tables.syzygyPath(),
           network: networkBuild && $('evaluation-choice').value == 'network' };
}
function searchOptions(kind) {
  $('evaluation').textContent = EVALUATION_WORDS[options.evaluation(kind, searchSettings())];
  return options.forSearch(kind, searchSettings());
}

// What tables there are, beside the folder picker.
const showTables = bindTablesUi(tables, changed);

const searcher = new Searcher(engine, {
  onInfo(info, req) {
    if (info.bound) return;
    if (req.kind == 'review') return review.info(info, req);
    if (req.generation != generation) return;
    const evaluation = whiteEval(info, req.turn);
    const k = (info.multipv || 1) - 1;
    lines[k] = { score: evaluation, uci: info.pv, san: game.sanLine(info.pv), depth: info.depth,
                 fullmoves: game.pos.fullmoves, turn: req.turn,
                 tablebase: tablebaseResult(req.tablebase?.moves.get(info.pv[0]), req.turn),
                 tbDist: req.tablebase?.moves.get(info.pv[0]) ?? null };
    if (k == 0) {
      lastInfo = info;
      game.node.eval = evaluation;
      if (!game.outcome(ended)) showBar(scoreCp(evaluation));
    }
    lines.length = Math.min(lines.length, Number(req.multipv) || 1);
    showLines();
    showGraph(game);
  },
  onBestMove(move, req) {
    if (req.kind == 'review') return review.bestMove();
    if (req.generation != generation || req.kind != 'play') return;
    if (ended || game.result()) return;
    // A limited strength answers after a pause, as a person would; the
    // engine's clock runs on through it.
    const pause = replyPause({ strength: req.strength, movetime: req.movetime, clock, side: req.turn,
                               thought: performance.now() - req.startedAt, random: Math.random() });
    setTimeout(() => {
      if (req.generation != generation || ended || game.result()) return;
      if (game.play(move)) {
        clock?.moved(req.turn);
        changed();
      }
    }, pause);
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
// Whether the page shows the engine's scores: not during a game against it
// with the evaluation bar off (the player plays without hints).
function hints() {
  return mode() == 'analyse' || $('game-bar').checked || review.running || !!(ended || game.result());
}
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

function update() {
  sync();
  showControls(mode() == 'analyse', hints());
  $('fen').value = game.fen();
  showMoves();
  showGameInfo(game);
  showSummary(game);
  const result = ended || game.result();
  $('result').textContent = result ? `Game over: ${result}` : '';
  showGraph(game);
  showLines();
  const known = game.node.eval;
  if (result) showBar(0, game.outcome(ended));
  else if (known) showBar(scoreCp(known));
  else if ($('bar-result').textContent) showBar(0);  // after a finished game, even until a score comes
  showClocks();
  if (!engineReady) return;
  if (review.running) return;
  const side = game.turn();
  $('status').textContent = result ? 'game over' :
    mode() == 'analyse' ? (analysisStopped ? 'analysis stopped' : 'analysing') : side == human() ? 'your move' : 'the engine thinks';
  if (result) {
    // Nothing more to think about: no line of the game's last position stays.
    searcher.stop();
    lines.length = 0;
    showLines();
    clock?.stop();
    return;
  }
  const base = { position: game.uciPosition(), turn: side, generation, probe: tablebaseProbe() };
  $('analyse-toggle').textContent = analysisStopped ? 'Start analysis' : 'Stop analysis';
  if (mode() == 'analyse' && analysisStopped) searcher.stop();
  else if (mode() == 'analyse') {
    searcher.start({ ...base, kind: 'analyse', multipv: $('multipv').value, options: searchOptions('analyse'),
                     go: 'go infinite' });
  } else if (side != human()) {
    const go = clock ? `go ${clock.goParams()}` : `go movetime ${$('movetime').value}`;
    searcher.start({ ...base, kind: 'play', options: searchOptions('play'), go, strength: $('strength').value,
                     movetime: Number($('movetime').value) });
  } else searcher.stop();
}

// Whether to ask the tables about the position before the analysis: a
// position they may hold (few pieces, no castling right) with tables there.
function tablebaseProbe() {
  return mode() == 'analyse' && !!tables.syzygyPath() && game.pos.board.occupied.size() <= 7 &&
         game.pos.castles.castlingRights.isEmpty();
}

// The board shows the current position; only the side to move may move,
// and in a game only when that is the player's side and the game goes on.
function sync() {
  peek.drop();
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
  const more = mode() == 'analyse' && !review.running && !(ended || game.result());
  $('lines-area').style.setProperty('--lines', more ? $('multipv').value : '1');
  showMissingTable(game.pos, tables);
  showArrows();
}
function showArrows() {
  cg.setAutoShapes($('arrows').checked && mode() == 'analyse' && !peek.active() ? arrowShapes(lines) : []);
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

// ---- controls (controls.js), through the page's state
const page = {
  get game() { return game; },
  get ended() { return ended; }, set ended(v) { ended = v; },
  get clock() { return clock; }, set clock(c) { clock = c; },
  cg, review, mode, human, changed, showClocks, showArrows, saveSettings,
  showControls: () => showControls(mode() == 'analyse', hints()),
  flip() {
    cg.toggleOrientation();
    $('bar').classList.toggle('flipped', cg.state.orientation == 'black');
    showClocks();
    saveSettings();
  },
};
const { clearAnalysis } = bindControls(page);
function toggleAnalysis() {
  if (mode() != 'analyse' || review.running) return;
  analysisStopped = !analysisStopped;
  generation++;  // what the stopped search still says is not shown
  update();
}
$('analyse-toggle').addEventListener('click', toggleAnalysis);
// A move of a line clicked: its position on the board (line-peek.js).
const peek = bindLinePeek({
  cg, game: () => game, lines: () => lines, canAdd: () => mode() == 'analyse' && !review.running, back: sync,
  add(ucis) {
    for (const uci of ucis) if (!game.play(uci)) break;
    changed();
  },
});
bindKeys({ flip: page.flip, toggleAnalysis, escape: () => peek.close() });

// ---- PGN: a game read from one is analysed
bindPgnBox(() => game, (g) => {
  game = g;
  // At its last position, as a game looked up is.
  game.toEnd();
  if (mode() != 'analyse') setControl('mode', 'analyse');
  ended = null;
  clock = null;
  clearAnalysis();
  saveSettings();
  changed();
});

// For the console (and the page's tests): the game and its clocks.
window.board = { get game() { return game; }, get clock() { return clock; }, get shown() { return cg.getFen(); } };

update();
