// The engine's lines as a player enters them: a click on a move of a line
// shows the position after it on the board (the line up to it kept as it
// was then), with a way back to the game and a second action that plays the
// line up to it into the game's tree as a variation; the pointer over a
// move (or a long press on a touch screen) previews that position in a
// small board beside it.
import { Chessground } from 'chessground';
import { makeFen } from 'chessops/fen';
import { $ } from './dom.js';

const LONG_PRESS_MS = 450;

// page: { cg, game(), lines() (the lines as main.js keeps them, each with
// uci and san), canAdd() (whether a variation may be added: analysis),
// back() (the board shows the game again), add(ucis) (plays them from the
// current position and goes to the last) }. Returns { active(), close() }.
export function bindLinePeek(page) {
  let peek = null;  // { ucis, fen, san }
  let preview = null, pressTimer = 0, pressed = false;

  // The line's moves up to the span's, and the position after them.
  function target(span) {
    const line = page.lines()[Number(span.dataset.line)];
    const ply = Number(span.dataset.ply);
    if (!line || !(ply < line.uci.length)) return null;
    const ucis = line.uci.slice(0, ply + 1);
    const { pos, last } = page.game().positionAfter(ucis);
    return { ucis, pos, last, text: span.textContent };
  }

  function open(span) {
    const t = target(span);
    if (!t) return;
    peek = { ucis: t.ucis, fen: makeFen(t.pos.toSetup()) };
    page.cg.set({ fen: peek.fen, turnColor: t.pos.turn, check: t.pos.isCheck() ? t.pos.turn : false,
                  lastMove: t.last ? [t.last.slice(0, 2), t.last.slice(2, 4)] : undefined,
                  movable: { color: undefined, dests: new Map() } });
    page.cg.setAutoShapes([]);
    $('peek-text').textContent = `after ${t.text}`;
    $('peek-play').hidden = !page.canAdd();
    $('peek').hidden = false;
  }

  function close() {
    if (!peek) return;
    peek = null;
    $('peek').hidden = true;
    page.back();
  }

  function showPreview(span) {
    const t = target(span);
    if (!t) return;
    const box = $('preview');
    box.hidden = false;
    const config = { fen: makeFen(t.pos.toSetup()), viewOnly: true, coordinates: false,
                     orientation: page.cg.state.orientation,
                     lastMove: t.last ? [t.last.slice(0, 2), t.last.slice(2, 4)] : undefined };
    if (preview) preview.set(config);
    else preview = Chessground($('preview-board'), { ...config, animation: { enabled: false } });
    // Beside the move, inside the window.
    const r = span.getBoundingClientRect(), size = box.offsetWidth;
    const left = Math.min(Math.max(4, r.left), innerWidth - size - 4);
    const top = r.bottom + 6 + size < innerHeight ? r.bottom + 6 : Math.max(4, r.top - size - 6);
    box.style.left = `${left}px`;
    box.style.top = `${top}px`;
  }
  const hidePreview = () => { $('preview').hidden = true; };

  const moveOf = (e) => e.target.closest && e.target.closest('.pv-move');
  const lines = $('lines');
  lines.addEventListener('click', (e) => {
    const span = moveOf(e);
    if (!span) return;
    // The click that ends a long press only closes its preview.
    if (pressed) { pressed = false; return; }
    open(span);
  });
  lines.addEventListener('dblclick', (e) => {
    if (moveOf(e) && peek && page.canAdd()) add();
  });
  lines.addEventListener('pointerover', (e) => {
    const span = moveOf(e);
    if (span && e.pointerType == 'mouse') showPreview(span);
  });
  lines.addEventListener('pointerout', (e) => { if (moveOf(e)) hidePreview(); });
  // The lines are drawn anew with each of the engine's lines, so the move
  // under the pointer may go without a pointerout: any move of the mouse
  // off the lines' moves hides the preview.
  document.addEventListener('pointermove', (e) => {
    if (e.pointerType == 'mouse' && !$('preview').hidden && !moveOf(e)) hidePreview();
  });
  lines.addEventListener('pointerdown', (e) => {
    const span = moveOf(e);
    if (!span || e.pointerType == 'mouse') return;
    clearTimeout(pressTimer);
    const { clientX: x, clientY: y } = e;
    // By then the lines may have been drawn anew: the move under the finger.
    pressTimer = setTimeout(() => {
      const under = document.elementFromPoint(x, y)?.closest('.pv-move');
      if (!under) return;
      pressed = true;
      showPreview(under);
    }, LONG_PRESS_MS);
  });
  for (const type of ['pointerup', 'pointercancel']) {
    lines.addEventListener(type, () => {
      clearTimeout(pressTimer);
      if (pressed) hidePreview();
    });
  }
  // A long press opens no menu.
  lines.addEventListener('contextmenu', (e) => { if (moveOf(e)) e.preventDefault(); });

  function add() {
    const ucis = peek.ucis;
    peek = null;
    $('peek').hidden = true;
    page.add(ucis);
  }
  $('peek-back').addEventListener('click', close);
  $('peek-play').addEventListener('click', () => { if (peek) add(); });

  return {
    active: () => peek !== null,
    // The position changed under it: the peek ends without a word.
    drop() { peek = null; $('peek').hidden = true; hidePreview(); },
    close,
  };
}
