// The PGN box: a game pasted or opened from a file (one that does not read
// is refused with what is wrong, in words), and the game written out and
// downloaded.
import { $ } from './dom.js';
import { gameFromPgn, pgnFromGame } from './pgn.js';

// game() is the page's game; load(game) takes a game read from a PGN.
export function bindPgnBox(game, load) {
  const read = (text) => {
    const g = gameFromPgn(text);
    if (g instanceof Error) {
      $('pgn-error').textContent = g.message;
      return;
    }
    $('pgn-error').textContent = '';
    load(g);
  };
  $('pgn-load').addEventListener('click', () => read($('pgn-text').value));
  $('pgn-file').addEventListener('change', async () => {
    const file = $('pgn-file').files[0];
    // Emptied, so that the same file can be opened again.
    $('pgn-file').value = '';
    if (file) read(await file.text());
  });
  $('pgn-save').addEventListener('click', () => {
    const text = pgnFromGame(game());
    $('pgn-text').value = text;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
    a.download = 'quillfeint-game.pgn';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });
}
