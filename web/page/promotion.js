// The promotion chooser on the promotion square: the mover's own pieces to pick.
import { $ } from './dom.js';

const SYMBOLS = { white: { q: '♕', r: '♖', b: '♗', n: '♘' }, black: { q: '♛', r: '♜', b: '♝', n: '♞' } };

// choose(role) gets the piece picked ('q', 'r', 'b' or 'n').
export function bindPromotion(choose) {
  for (const b of $('promotion').querySelectorAll('button')) {
    b.addEventListener('click', () => {
      $('promotion').hidden = true;
      choose(b.dataset.role);
    });
  }
}

// Shows the chooser with the pieces of side ('white' or 'black') on the
// promotion square dest ('e8'), the queen on it and the others down its
// file, as the board is seen (orientation 'white' or 'black').
export function askPromotion(side, dest, orientation) {
  const box = $('promotion');
  for (const b of box.querySelectorAll('button')) b.textContent = SYMBOLS[side][b.dataset.role];
  const file = dest.charCodeAt(0) - 97, top = (dest[1] == '8') == (orientation == 'white');
  box.style.left = `${12.5 * (orientation == 'white' ? file : 7 - file)}%`;
  box.classList.toggle('from-bottom', !top);
  box.hidden = false;
}
