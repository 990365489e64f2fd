// What the page shows of a game beside its moves: its headers (players,
// event, date, result) above the move list, and its review's summary per
// player, which is kept with the game (game.reviewSummary) so that a reload
// shows it again.
import { $ } from './dom.js';

// A header's value, or '' for none and PGN's unknowns ("?", "????.??.??").
function known(game, name) {
  const v = game.headers.get(name) || '';
  return /^[?.]*$/.test(v) ? '' : v;
}

// The side's row title: the player's name with the colour, or the colour.
function player(game, side) {
  const colour = side == 'white' ? 'White' : 'Black';
  const name = known(game, colour);
  return name ? `${name} (${colour})` : colour;
}

// The headers above the moves, hidden when the game has none worth showing.
export function showGameInfo(game) {
  const box = $('game-info');
  box.textContent = '';
  const white = known(game, 'White'), black = known(game, 'Black');
  const result = game.headers.get('Result');
  const meta = [known(game, 'Event'), known(game, 'Site'), known(game, 'Date'),
                result && result != '*' ? result : ''].filter(Boolean);
  if (white || black) {
    const players = document.createElement('div');
    players.className = 'players';
    players.textContent = `${white || '?'} – ${black || '?'}`;
    box.append(players);
  }
  if (meta.length) {
    const line = document.createElement('div');
    line.className = 'meta';
    line.textContent = meta.join(' · ');
    box.append(line);
  }
  box.hidden = !box.childElementCount;
}

// The review's summary (game.reviewSummary: { sides: review.js's summary,
// cancelled, reached, total }), a row per player; nothing when there is none.
export function showSummary(game) {
  const box = $('summary');
  box.textContent = '';
  const r = game.reviewSummary;
  if (!r) return;
  const table = document.createElement('table');
  const row = (cells, head) => {
    const tr = table.insertRow();
    cells.forEach((c, i) => {
      const cell = document.createElement(head || i == 0 ? 'th' : 'td');
      cell.textContent = c;
      tr.append(cell);
    });
  };
  row(['', '?! inaccuracies', '? mistakes', '?? blunders', 'average loss (cp)'], true);
  for (const side of ['white', 'black']) {
    const s = r.sides[side];
    row([player(game, side), s['?!'], s['?'], s['??'], s.average]);
  }
  box.append(table);
  if (r.cancelled) {
    const note = document.createElement('div');
    note.textContent = `cancelled after ${r.reached} of ${r.total} positions`;
    box.append(note);
  }
}
