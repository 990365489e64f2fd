// The game's controls: a new game (with its clocks and headers), take back,
// resign, flip, the mode and the settings that take effect at once, a FEN
// loaded, and the clocks' flag. page is main.js's view of the page's state
// (game, ended, clock as properties; cg the board; mode(), human(), review,
// changed(), showControls(), showClocks(), showArrows(), saveSettings()).
import { $ } from './dom.js';
import { Clock, parseTimeControl } from './clock.js';
import { loadStart, setStartHeaders } from './new-game.js';
import { bindResign } from './resign.js';

// Binds the controls; returns { startClock, clearAnalysis } for the page's
// other ways to a new position (a PGN).
export function bindControls(page) {
  const analysing = () => page.mode() == 'analyse';

  function newGame() {
    const err = loadStart(page.game);
    if (err) {
      $('fen-error').textContent = err;
      return;
    }
    clearAnalysis();
    page.ended = null;
    startClock();
    setStartHeaders(page.game, page.mode(), !!page.clock);
    // The PGN box keeps no game of before.
    $('pgn-text').value = '';
    $('pgn-error').textContent = '';
    page.changed();
  }
  $('new').addEventListener('click', newGame);

  // The clocks of a new game: they start with its first move, as on a server.
  function startClock() {
    const tc = analysing() ? null : parseTimeControl($('tc').value);
    page.clock = tc ? new Clock(tc.base, tc.increment) : null;
    page.showClocks();
  }

  function clearAnalysis() {
    $('fen-error').textContent = '';
    $('summary').textContent = '';
    page.game.reviewSummary = null;
  }

  $('back').addEventListener('click', () => {
    if (page.review.running) return;
    const game = page.game;
    game.undo(1);
    // In a game, back to the player's own move.
    if (!analysing() && game.turn() != page.human()) game.undo(1);
    if (!analysing()) page.ended = null;
    clearAnalysis();
    page.changed();
  });
  bindResign(() => !analysing() && !page.ended && !page.game.result(), () => {
    const me = page.human();
    page.ended = `${me == 'white' ? 'White' : 'Black'} resigned`;
    page.game.headers.set('Result', me == 'white' ? '0-1' : '1-0');
    page.changed();
  });
  $('flip').addEventListener('click', () => page.flip());
  $('mode').addEventListener('change', () => {
    if (!analysing()) page.cg.set({ orientation: page.mode() });
    $('bar').classList.toggle('flipped', page.cg.state.orientation == 'black');
    startClock();
    page.saveSettings();
    page.changed();
  });
  for (const id of ['tc', 'movetime', 'strength', 'c960', 'c960-n', 'review-limit', 'game-bar']) {
    $(id).addEventListener('change', () => {
      if (id == 'tc') startClock();
      page.showControls();
      page.saveSettings();
    });
  }
  // An engine setting takes effect at once: the search starts again with it.
  for (const id of ['multipv', 'threads', 'hash', 'arrows', 'evaluation-choice']) {
    $(id).addEventListener('change', () => {
      page.saveSettings();
      if (id == 'arrows') page.showArrows();
      else page.changed();
    });
  }

  function loadFen() {
    const err = page.game.load($('fen').value);
    if (err) {
      $('fen-error').textContent = err.message;
      return;
    }
    page.ended = null;
    clearAnalysis();
    startClock();
    page.changed();
  }
  $('load').addEventListener('click', loadFen);
  $('fen').addEventListener('keydown', (e) => { if (e.key == 'Enter') loadFen(); });

  // The flag: a clock that runs out ends the game.
  setInterval(() => {
    const clock = page.clock, game = page.game;
    if (!clock || !clock.running || page.ended || game.result()) return;
    const flag = clock.flagged();
    if (flag) {
      clock.stop();
      page.ended = `${flag == 'white' ? 'White' : 'Black'} lost on time`;
      game.headers.set('Result', flag == 'white' ? '0-1' : '1-0');
      page.changed();
    }
    page.showClocks();
  }, 100);

  return { startClock, clearAnalysis };
}
