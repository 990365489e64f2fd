// A new game's start and its PGN headers: the standard start or a Chess960
// start by number (typed, or drawn when the box is empty), the date, and in
// a game against the engine who plays and at what time control.
import { INITIAL_FEN } from './game.js';
import { chess960Fen } from './chess960.js';
import { $ } from './dom.js';

// A date as PGN writes it: "2027.01.01".
function pgnDate(d) {
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
}

// Loads the start the controls ask for into game. Returns the error text of
// a Chess960 number out of range, leaving the game as it was; else null.
export function loadStart(game) {
  if (!$('c960').checked) {
    game.load(INITIAL_FEN);
    return null;
  }
  const typed = $('c960-n').value.trim();
  const n = typed === '' ? Math.floor(Math.random() * 960) : Number(typed);
  if (!Number.isInteger(n) || n < 0 || n > 959) return `Chess960: "${typed}" is not a start position number (0 to 959)`;
  game.load(chess960Fen(n), { chess960: true });
  game.headers.set('Variant', 'Chess960');
  game.headers.set('Chess960', String(n));
  return null;
}

// The headers of a game that starts now in mode ('analyse', 'white' or
// 'black': the player's side); clocked when it has a time control.
export function setStartHeaders(game, mode, clocked) {
  game.headers.set('Date', pgnDate(new Date()));
  if (mode == 'analyse') return;
  // The engine with the strength it plays at.
  const strength = $('strength').selectedOptions[0];
  const engineName = $('strength').value == 'max' || !strength ? 'Quillfeint' : `Quillfeint (${strength.textContent})`;
  game.headers.set('White', mode == 'white' ? 'Player' : engineName);
  game.headers.set('Black', mode == 'black' ? 'Player' : engineName);
  if (clocked) game.headers.set('TimeControl', $('tc').value.replace(/^(\d+)\+/, (_, m) => `${Number(m) * 60}+`));
}
