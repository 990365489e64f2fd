// The page's settings and its game, kept in the browser's storage so that
// both come back on a reload. Storage that is full or refused costs only
// that: the page works on without it.
import { $ } from './dom.js';
import { gameFromPgn, pgnFromGame, pathOf, nodeAt } from './pgn.js';
import { Clock } from './clock.js';

const SETTINGS_KEY = 'quillfeint.settings', GAME_KEY = 'quillfeint.game';
// The controls whose values are settings.
const SETTING_IDS = ['mode', 'tc', 'movetime', 'strength', 'multipv', 'threads', 'hash', 'arrows', 'c960',
                     'c960-n', 'review-limit', 'game-bar', 'evaluation-choice'];

// The hash size (MB) for a device of gb GB (navigator.deviceMemory, which
// may be missing): 32 MB a GB up to 256, 64 where unknown, as the largest of
// sizes (the sizes offered, ascending) not above that, or the smallest.
export function hashFor(gb, sizes) {
  const want = gb > 0 ? Math.min(256, 32 * gb) : 64;
  return Math.max(sizes[0], ...sizes.filter((mb) => mb <= want));
}

// Fills the engine's controls for this device: its thread counts (one less
// than its cores by default, at most 8) and the hash by its memory (gb), as
// the nearest size offered.
export function fillEngineControls(cores, gb) {
  for (let n = 1; n <= cores; n++) $('threads').add(new Option(String(n), String(n)));
  $('threads').value = String(Math.max(1, Math.min(8, cores - 1)));
  $('hash').value = String(hashFor(gb, [...$('hash').options].map((o) => Number(o.value))));
}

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

// Sets a control to a value; a list that has no such entry keeps its own.
export function setControl(id, value) {
  const el = $(id);
  if (el.type == 'checkbox') el.checked = !!value;
  else if (el.tagName == 'SELECT') {
    if ([...el.options].some((o) => o.value == String(value))) el.value = String(value);
  } else el.value = value;
}

// The settings kept at the last visit ({} when there are none), every
// control but the strength set from them: the strengths to choose from
// come with the engine's options, later.
export function restoreSettings() {
  const saved = readStored(SETTINGS_KEY) || {};
  for (const id of SETTING_IDS) if (id in saved && id != 'strength') setControl(id, saved[id]);
  return saved;
}

// Keeps every setting, and the board's orientation ('white' or 'black').
export function saveSettings(orientation) {
  const out = {};
  for (const id of SETTING_IDS) out[id] = $(id).type == 'checkbox' ? $(id).checked : $(id).value;
  out.orientation = orientation;
  store(SETTINGS_KEY, out);
}

// The game kept at the last visit, { game, ended, clock } with the move it
// showed as the current one, or null when there is none that reads. Outside
// analysis (analysing false) a game on the clock goes on with the times it
// had: a reload costs nobody time.
export function restoreGame(analysing) {
  const saved = readStored(GAME_KEY);
  if (!saved || !saved.pgn) return null;
  const game = gameFromPgn(saved.pgn);
  if (game instanceof Error) return null;
  game.goTo(nodeAt(game, saved.path));
  game.reviewSummary = saved.summary || null;
  const ended = saved.ended || null;
  let clock = null;
  const c = saved.clock;
  if (c && !analysing) {
    clock = new Clock(0, c.increment);
    clock.left = { white: c.left.white, black: c.left.black };
    if (c.running && !ended) clock.start(c.running);
  }
  return { game, ended, clock };
}

// Keeps the game with its current move, its review's summary, the end the position does not show
// (ended: "White lost on time", ...) and the clocks' times, if it has clocks.
export function saveGame(game, ended, clock) {
  const times = clock && { left: { white: clock.remaining('white'), black: clock.remaining('black') },
                           increment: clock.increment, running: clock.running };
  store(GAME_KEY, { pgn: pgnFromGame(game), path: pathOf(game), ended, clock: times, summary: game.reviewSummary || null });
}
