// The promotion chooser beside the board: the mover's own pieces to pick.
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

// Shows the chooser with the pieces of side ('white' or 'black').
export function askPromotion(side) {
  for (const b of $('promotion').querySelectorAll('button')) b.textContent = SYMBOLS[side][b.dataset.role];
  $('promotion').hidden = false;
}
