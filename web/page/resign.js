// The Resign button asks once more: it turns to a confirmation for a few
// seconds, and only a second click resigns.
import { $ } from './dom.js';

const CONFIRM_MS = 4000;

// Binds the button: canResign() says whether there is a game to resign,
// resign() ends it.
export function bindResign(canResign, resign) {
  let asked = 0;
  function reset() {
    clearTimeout(asked);
    asked = 0;
    $('resign').textContent = 'Resign';
    $('resign').classList.remove('confirm');
  }
  $('resign').addEventListener('click', () => {
    if (!canResign()) return;
    if (!asked) {
      $('resign').textContent = 'Resign? Click again';
      $('resign').classList.add('confirm');
      asked = setTimeout(reset, CONFIRM_MS);
      return;
    }
    reset();
    resign();
  });
}
