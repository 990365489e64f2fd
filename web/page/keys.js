// The page's keys beside the arrows (navigation.js): f flips the board,
// space starts or stops the analysis, ? opens the panel that lists them all
// (#help-panel, also behind the header's button), Esc closes it and what
// else is open (a line's position shown). A key typed into a field, or
// with a modifier, is not the page's.
import { $ } from './dom.js';

// actions: { flip(), toggleAnalysis(), escape() }.
export function bindKeys(actions) {
  const help = (open = $('help-panel').hidden) => {
    $('help-panel').hidden = !open;
    $('help').setAttribute('aria-expanded', String(open));
  };
  $('help').addEventListener('click', () => help());
  const keys = {
    f: () => actions.flip(),
    ' ': () => actions.toggleAnalysis(),
    '?': () => help(),
    Escape: () => { help(false); actions.escape(); },
  };
  document.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey || !(e.key in keys)) return;
    if (e.target.closest && e.target.closest('input, textarea, select, button') && e.key != 'Escape') return;
    e.preventDefault();
    keys[e.key]();
  });
}
