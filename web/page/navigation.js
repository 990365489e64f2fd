// Moving through the game's tree from the keyboard (←/→, ↑ or Home, ↓ or End) and
// the buttons under the board; a key typed into a field is the field's.
import { $ } from './dom.js';

// The end of the line from node on along first moves.
function lineEnd(node) {
  let n = node;
  while (n.children.length) n = n.children[0];
  return n;
}

// game() is the page's game; goTo(node) steps to a node.
export function bindNavigation(game, goTo) {
  const steps = {
    ArrowLeft: () => game().node.parent, ArrowRight: () => game().node.children[0],
    Home: () => game().root, End: () => lineEnd(game().node),
    ArrowUp: () => game().root, ArrowDown: () => lineEnd(game().node),
  };
  const step = (key) => {
    const to = steps[key]();
    if (to) goTo(to);
  };
  document.addEventListener('keydown', (e) => {
    if (e.target.closest && e.target.closest('input, textarea, select')) return;
    if (!(e.key in steps)) return;
    e.preventDefault();
    step(e.key);
  });
  for (const [id, key] of [['first', 'Home'], ['prev', 'ArrowLeft'], ['next', 'ArrowRight'], ['last', 'End']])
    $(id).addEventListener('click', () => step(key));
}
