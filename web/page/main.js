// The page: a game against the engine (with clocks and a strength) or an
// analysis board (lines and arrows, the game as a tree, PGN in and out, a
// review of the whole game), on a chessground board, with the engine in a
// Web Worker (window.engine: send and onLine). The game and the settings
// are kept in the browser's storage and come back on a reload.
import { Chessground } from 'chessground';
import { Engine } from '../engine/engine.mjs';
import { Game, INITIAL_FEN, NAGS } from './game.js';
import { Searcher } from './searcher.js';
import { whiteScore, formatScore, scoreCp, whiteShare } from './uci-info.js';
import { drawGraph, graphIndex } from './graph.js';
import { gameFromPgn, pgnFromGame, pathOf, nodeAt } from './pgn.js';
import { reviewMoves, summary } from './review.js';
import { Clock, formatClock, parseTimeControl } from './clock.js';
import { chess960Fen } from './chess960.js';

const $ = (id) => document.getElementById(id);
const cores = navigator.hardwareConcurrency || 1;

// ---- settings, kept in the browser's storage
const SETTINGS_KEY = 'quillfeint.settings', GAME_KEY = 'quillfeint.game';
const SETTING_IDS = ['mode', 'tc', 'movetime', 'strength', 'multipv', 'threads', 'hash', 'arrows', 'c960',
                     'c960-n', 'review-limit'];
for (let n = 1; n <= cores; n++) $('threads').add(new Option(String(n), String(n)));
$('threads').value = String(Math.max(1, Math.min(8, cores - 1)));
$('hash').value = '32';

function readStored(key) {
  try {
    return JSON.parse(localStorage.getItem(key) || 'null');
  } catch {
    return null;
  }
}
function store(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Storage full or refused: the page works on without it.
  }
}
function setControl(id, value) {
  const el = $(id);
  if (el.type == 'checkbox') el.checked = !!value;
  else if (el.tagName == 'SELECT') {
    if ([...el.options].some((o) => o.value == String(value))) el.value = String(value);
  } else el.value = value;
}
function saveSettings() {
  const out = {};
  for (const id of SETTING_IDS) out[id] = $(id).type == 'checkbox' ? $(id).checked : $(id).value;
  out.orientation = cg ? cg.state.orientation : 'white';
  store(SETTINGS_KEY, out);
}
const savedSettings = readStored(SETTINGS_KEY) || {};
for (const id of SETTING_IDS) if (id in savedSettings && id != 'strength') setControl(id, savedSettings[id]);

// ---- the game
let game = new Game();
let generation = 0;  // bumped on every change of the position: older searches are stale
let pendingPromotion = null;
let ended = null;    // a game's end that the position does not show: "White lost on time", ...
let clock = null;    // the clocks of a game against the engine with a time control
let reviewing = null;  // the running review of the game
const lines = [];    // the current position's lines, best first: { score, san, uci, depth }
let lastInfo = null;

const savedGame = readStored(GAME_KEY);
if (savedGame && savedGame.pgn) {
  const g = gameFromPgn(savedGame.pgn);
  if (!(g instanceof Error)) {
    game = g;
    game.goTo(nodeAt(game, savedGame.path));
    ended = savedGame.ended || null;
    // A game on the clock goes on with the times it had (a reload costs
    // nobody time).
    const c = savedGame.clock;
    if (c && $('mode').value != 'analyse') {
      clock = new Clock(0, c.increment);
      clock.left = { white: c.left.white, black: c.left.black };
      if (c.running && !ended) clock.start(c.running);
    }
  }
}
function saveGame() {
  const times = clock && { left: { white: clock.remaining('white'), black: clock.remaining('black') },
                           increment: clock.increment, running: clock.running };
  store(GAME_KEY, { pgn: pgnFromGame(game), path: pathOf(game), ended, clock: times });
}
// The clocks' times are kept as they run.
addEventListener('pagehide', () => saveGame());

// ---- the engine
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
const engineOptions = new Map();  // name -> the rest of its "option" line
engine.onLine((line) => {
  const opt = /^option name (.+?) type (.*)$/.exec(line);
  if (opt) engineOptions.set(opt[1], opt[2]);
  if (line == 'uciok') {
    fillStrengths();
    // The page's threads and hash from the start, for the console's searches too.
    for (const l of optionLines({ Threads: $('threads').value, Hash: $('hash').value })) engine.send(l);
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

// The option values the engine has: a request sends only those it changes.
const sent = new Map();
function optionLines(wanted) {
  const out = [];
  for (const [name, value] of Object.entries(wanted)) {
    if (!engineOptions.has(name) || sent.get(name) === String(value)) continue;
    sent.set(name, String(value));
    out.push(`setoption name ${name} value ${value}`);
  }
  return out;
}

// The strengths the engine offers: its Elo range if it has one, else its
// skill levels.
function fillStrengths() {
  const sel = $('strength');
  while (sel.options.length > 1) sel.remove(1);
  const elo = /min (\d+) max (\d+)/.exec(engineOptions.get('UCI_Elo') || '');
  if (elo && engineOptions.has('UCI_LimitStrength')) {
    const lo = Number(elo[1]), hi = Number(elo[2]);
    for (let e = Math.ceil(lo / 100) * 100; e < hi; e += 200) sel.add(new Option(`Elo ${e}`, `elo ${e}`));
  } else if (engineOptions.has('Skill Level')) {
    for (const k of [0, 2, 4, 6, 8, 10, 12, 14, 16, 18]) sel.add(new Option(`level ${k}`, `skill ${k}`));
  }
  if (savedSettings.strength) setControl('strength', savedSettings.strength);
}

function strengthOptions() {
  const [kind, value] = $('strength').value.split(' ');
  const out = {};
  if (engineOptions.has('UCI_LimitStrength')) out.UCI_LimitStrength = kind == 'elo';
  if (kind == 'elo') out.UCI_Elo = value;
  out['Skill Level'] = kind == 'skill' ? value : 20;
  return out;
}

function searchOptions(kind) {
  const common = { Threads: $('threads').value, Hash: $('hash').value, UCI_Chess960: game.chess960 };
  if (kind == 'play') return optionLines({ ...common, MultiPV: 1, UCI_AnalyseMode: false, ...strengthOptions() });
  return optionLines({ ...common, MultiPV: kind == 'review' ? 1 : $('multipv').value, UCI_AnalyseMode: true,
                       UCI_ShowWDL: true, UCI_LimitStrength: false, 'Skill Level': 20 });
}

const searcher = new Searcher(engine, {
  onInfo(info, req) {
    if (info.bound) return;
    const score = whiteScore(info.score, req.turn);
    const wdl = info.wdl && (req.turn == 'white' ? info.wdl : [...info.wdl].reverse());
    if (req.kind == 'review') {
      if (reviewing && req.generation == reviewing.generation && (info.multipv || 1) == 1)
        reviewing.last = { score, wdl, pv: info.pv, depth: info.depth };
      return;
    }
    if (req.generation != generation) return;
    const k = (info.multipv || 1) - 1;
    lines[k] = { score, uci: info.pv, san: game.sanLine(info.pv), depth: info.depth };
    if (k == 0) {
      lastInfo = info;
      game.node.eval = { ...score, depth: info.depth,
                         ...(wdl ? { wdl } : {}) };
      showBar(scoreCp(score));
    }
    lines.length = Math.min(lines.length, Number(req.multipv) || 1);
    showLines();
    drawTheGraph();
  },
  onBestMove(move, req) {
    if (req.kind == 'review') return reviewNext(req);
    if (req.generation != generation || req.kind != 'play') return;
    if (ended || game.result()) return;
    if (game.play(move)) {
      clock?.moved(req.turn);
      changed();
    }
  },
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

const SYMBOLS = { white: { q: '♕', r: '♖', b: '♗', n: '♘' }, black: { q: '♛', r: '♜', b: '♝', n: '♞' } };

function userMove(orig, dest) {
  if (game.isPromotion(orig, dest)) {
    pendingPromotion = orig + dest;
    // The mover's own pieces to choose from.
    for (const b of $('promotion').querySelectorAll('button')) b.textContent = SYMBOLS[game.turn()][b.dataset.role];
    $('promotion').hidden = false;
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

for (const b of $('promotion').querySelectorAll('button')) {
  b.addEventListener('click', () => {
    $('promotion').hidden = true;
    const uci = pendingPromotion + b.dataset.role;
    pendingPromotion = null;
    playerMove(uci);
  });
}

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
  $('fen').value = game.fen();
  showMoves();
  const result = ended || game.result();
  $('result').textContent = result ? `Game over: ${result}` : '';
  drawTheGraph();
  showLines();
  const known = game.node.eval;
  if (known) showBar(scoreCp(known));
  showClocks();
  if (!engineReady) return;
  if (reviewing) return;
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
  const base = { position: game.uciPosition(), turn: side, generation };
  if (mode() == 'analyse') {
    searcher.start({ ...base, kind: 'analyse', multipv: $('multipv').value, options: searchOptions('analyse'),
                     go: 'go infinite' });
  } else if (side != human()) {
    const go = clock ? `go ${clock.goParams()}` : `go movetime ${$('movetime').value}`;
    searcher.start({ ...base, kind: 'play', options: searchOptions('play'), go });
  } else searcher.stop();
}

// The board shows the current position; only the side to move may move,
// and in a game only when that is the player's side and the game goes on.
function sync() {
  const side = game.turn();
  const over = !!(ended || game.result()) && mode() != 'analyse';
  const mine = !reviewing && !over && (human() == 'both' || human() == side);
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

function showBar(cp) {
  $('bar-white').style.height = `${(100 * whiteShare(cp)).toFixed(1)}%`;
}

// ---- lines and arrows
function showLines() {
  const box = $('lines');
  box.textContent = '';
  const shown = lines.length ? lines : [null];
  shown.forEach((l, i) => {
    const row = document.createElement('div');
    row.className = 'line';
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = l ? formatScore(l.score) : '–';
    const moves = document.createElement('span');
    moves.className = 'moves';
    moves.textContent = l ? l.san.join(' ') : '';
    if (i == 0) { score.id = 'score'; moves.id = 'pv'; }
    row.append(score, ' ', moves);
    box.appendChild(row);
  });
  $('depth').textContent = lastInfo ? `depth ${lastInfo.depth}` : '';
  const nps = lastInfo && lastInfo.time > 0 ? `, ${Math.round(lastInfo.nodes / lastInfo.time)} kN/s` : '';
  $('nodes').textContent = lastInfo && lastInfo.nodes !== undefined ? `${lastInfo.nodes} nodes${nps}` : '';
  showArrows();
}

// The first move of every line as an arrow, the best one strongest; none
// in a game against the engine (the player would see its thoughts).
function showArrows() {
  const shapes = [];
  if ($('arrows').checked && mode() == 'analyse') {
    lines.forEach((l, i) => {
      const m = l && l.uci[0];
      if (!m || !l.san.length) return;
      shapes.push({ orig: m.slice(0, 2), dest: m.slice(2, 4), brush: i == 0 ? 'green' : 'paleBlue',
                    modifiers: { lineWidth: i == 0 ? 14 : Math.max(4, 10 - 2 * i) } });
    });
  }
  cg.setAutoShapes(shapes);
}

// ---- the move list
function showMoves() {
  const box = $('moves');
  box.textContent = '';
  const stack = [box];
  const marks = { [NAGS['?!']]: 'inaccuracy', [NAGS['?']]: 'mistake', [NAGS['??']]: 'blunder' };
  for (const t of game.tokens()) {
    const top = stack[stack.length - 1];
    if (t == '(') {
      const v = document.createElement('span');
      v.className = 'variation';
      v.textContent = '(';
      top.append(' ', v);
      stack.push(v);
    } else if (t == ')') {
      top.append(')');
      stack.pop();
    } else {
      const m = document.createElement('span');
      m.className = 'move';
      const mark = t.node.nags.map((g) => marks[g]).find(Boolean);
      if (mark) m.classList.add(`mark-${mark}`);
      if (t.node == game.node) m.classList.add('current');
      m.textContent = t.text;
      m.addEventListener('click', () => goTo(t.node));
      if (top.lastChild && !(top.childNodes.length == 1 && top.textContent == '(')) top.append(' ');
      top.appendChild(m);
    }
  }
  box.querySelector('.current')?.scrollIntoView({ block: 'nearest' });
}

// Steps to another position of the tree (clicks, keys, the graph).
function goTo(node) {
  if (node == game.node) return;
  game.goTo(node);
  changed();
}

document.addEventListener('keydown', (e) => {
  if (e.target.closest && e.target.closest('input, textarea, select')) return;
  const steps = {
    ArrowLeft: () => game.node.parent, ArrowRight: () => game.node.children[0],
    Home: () => game.root, End: () => { let n = game.node; while (n.children.length) n = n.children[0]; return n; },
  };
  if (!(e.key in steps)) return;
  e.preventDefault();
  const to = steps[e.key]();
  if (to) goTo(to);
});
$('first').addEventListener('click', () => goTo(game.root));
$('prev').addEventListener('click', () => game.node.parent && goTo(game.node.parent));
$('next').addEventListener('click', () => game.node.children[0] && goTo(game.node.children[0]));
$('last').addEventListener('click', () => { let n = game.node; while (n.children.length) n = n.children[0]; goTo(n); });

// ---- the graph: the evaluations along the line through the current move
const MARK_NAMES = { [NAGS['?!']]: 'inaccuracy', [NAGS['?']]: 'mistake', [NAGS['??']]: 'blunder' };
function drawTheGraph() {
  const line = game.line();
  const evals = line.map((n) => (n.eval ? scoreCp(n.eval) : null));
  const marks = line.map((n) => n.nags.map((g) => MARK_NAMES[g]).find(Boolean) || null);
  drawGraph($('graph'), evals, line.indexOf(game.node), marks);
}
$('graph').addEventListener('click', (e) => {
  const line = game.line();
  const i = graphIndex($('graph'), e.clientX, line.length - 1);
  if (line[i]) goTo(line[i]);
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
  if (mode() != 'analyse') {
    game.headers.set('White', mode() == 'white' ? 'Player' : 'Quillfeint');
    game.headers.set('Black', mode() == 'black' ? 'Player' : 'Quillfeint');
    if (clock) game.headers.set('TimeControl', $('tc').value.replace(/^(\d+)\+/, (_, m) => `${Number(m) * 60}+`));
  }
  changed();
}

function startClock() {
  const tc = mode() == 'analyse' ? null : parseTimeControl($('tc').value);
  clock = tc ? new Clock(tc.base, tc.increment) : null;
  if (clock) clock.start(game.turn());
  showClocks();
}

$('back').addEventListener('click', () => {
  if (reviewing) return;
  game.undo(1);
  // In a game, back to the player's own move.
  if (mode() != 'analyse' && game.turn() != human()) game.undo(1);
  if (mode() != 'analyse') ended = null;
  clearAnalysis();
  changed();
});
$('resign').addEventListener('click', () => {
  if (mode() == 'analyse' || ended || game.result()) return;
  const me = human();
  ended = `${me == 'white' ? 'White' : 'Black'} resigned`;
  game.headers.set('Result', me == 'white' ? '0-1' : '1-0');
  changed();
});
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
for (const id of ['tc', 'movetime', 'strength', 'c960', 'c960-n', 'review-limit']) {
  $(id).addEventListener('change', () => {
    if (id == 'tc') startClock();
    $('movetime-label').hidden = $('tc').value != 'move';
    saveSettings();
  });
}
$('movetime-label').hidden = $('tc').value != 'move';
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
function showClocks() {
  const top = $('clock-top'), bottom = $('clock-bottom');
  top.hidden = bottom.hidden = !clock;
  if (!clock) return;
  const below = cg ? cg.state.orientation : 'white';
  const above = below == 'white' ? 'black' : 'white';
  for (const [el, side] of [[top, above], [bottom, below]]) {
    const ms = clock.remaining(side);
    el.textContent = formatClock(ms);
    el.dataset.side = side;
    el.id == 'clock-top' ? (el.title = `${side}'s clock`) : (el.title = `${side}'s clock`);
    el.classList.toggle('running', clock.running == side);
    el.classList.toggle('low', ms < 10000);
  }
}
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

// ---- PGN
$('pgn-load').addEventListener('click', () => loadPgn($('pgn-text').value));
$('pgn-file').addEventListener('change', async () => {
  const file = $('pgn-file').files[0];
  // Emptied, so that the same file can be opened again.
  $('pgn-file').value = '';
  if (file) loadPgn(await file.text());
});
function loadPgn(text) {
  const g = gameFromPgn(text);
  if (g instanceof Error) {
    $('pgn-error').textContent = g.message;
    return;
  }
  $('pgn-error').textContent = '';
  game = g;
  if (mode() != 'analyse') setControl('mode', 'analyse');
  ended = null;
  clock = null;
  clearAnalysis();
  saveSettings();
  changed();
}
$('pgn-save').addEventListener('click', () => {
  const text = pgnFromGame(game);
  $('pgn-text').value = text;
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
  a.download = 'quillfeint-game.pgn';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
});

// ---- the review of a game: every position of the main line searched, then
// each move marked by the winning chances it lost.
$('review').addEventListener('click', () => {
  if (reviewing) return;
  const nodes = game.mainline();
  if (nodes.length < 2) return;
  reviewing = { nodes, i: 0, last: null, generation: ++generation, saved: game.node };
  searcher.stop();
  lines.length = 0;
  showLines();
  $('review').hidden = true;
  $('review-cancel').hidden = false;
  $('review-progress').hidden = false;
  $('review-progress').value = 0;
  $('summary').textContent = '';
  $('status').textContent = `analysing the game: 0 / ${nodes.length}`;
  sync();
  reviewSearch();
});
$('review-cancel').addEventListener('click', () => {
  if (!reviewing) return;
  reviewing.cancelled = true;
  searcher.stop();
});

function reviewSearch() {
  const r = reviewing, node = r.nodes[r.i];
  r.saved = game.node;
  game.goTo(node);
  r.last = null;
  searcher.start({ kind: 'review', generation: r.generation, turn: node.pos.turn, position: game.uciPosition(),
                   options: searchOptions('review'), go: `go ${$('review-limit').value}` });
  game.goTo(r.saved);
}

function reviewNext() {
  const r = reviewing;
  if (!r) return;
  if (r.last) {
    const { score, wdl, pv, depth } = r.last;
    const node = r.nodes[r.i];
    node.eval = { ...score, depth, ...(wdl ? { wdl } : {}) };
    node.reviewLine = pv;
  }
  r.i++;
  $('review-progress').value = r.i / r.nodes.length;
  $('status').textContent = `analysing the game: ${r.i} / ${r.nodes.length}`;
  if (r.cancelled || r.i >= r.nodes.length) return finishReview();
  reviewSearch();
}

function finishReview() {
  const r = reviewing;
  reviewing = null;
  $('review').hidden = false;
  $('review-cancel').hidden = true;
  $('review-progress').hidden = true;
  const done = r.cancelled ? r.nodes.slice(0, r.i) : r.nodes;
  const evals = done.map((n) => n.eval);
  const turns = done.map((n) => n.pos.turn);
  const reviews = reviewMoves(evals, turns);
  const ours = new Set([NAGS['?!'], NAGS['?'], NAGS['??']]);
  reviews.forEach((rv, i) => {
    const node = done[i + 1];
    node.nags = node.nags.filter((g) => !ours.has(g));
    if (!rv || !rv.mark) return;
    // The move the engine chose itself is no mistake: what it lost, the
    // search saw only one move deeper.
    const better = done[i].reviewLine || [];
    if (!better.length || better[0] == node.uci) {
      rv.mark = null;
      return;
    }
    node.nags.push(NAGS[rv.mark]);
    // The engine's better move as a variation of the move played.
    game.addVariation(node, better.slice(0, 6));
  });
  for (const n of done) delete n.reviewLine;
  const s = summary(reviews, turns);
  const row = (side) => `<tr><th>${side}</th><td>${s[side]['?!']}</td><td>${s[side]['?']}</td>` +
    `<td>${s[side]['??']}</td><td>${s[side].average}</td></tr>`;
  $('summary').innerHTML = `<table><tr><th></th><th>?! inaccuracies</th><th>? mistakes</th><th>?? blunders</th>` +
    `<th>average loss (cp)</th></tr>${row('white')}${row('black')}</table>` +
    (r.cancelled ? `<div>cancelled after ${r.i} of ${r.nodes.length} positions</div>` : '');
  changed();
}

// For the console (and the page's tests): the game and its clocks.
window.board = { get game() { return game; }, get clock() { return clock; } };

update();
