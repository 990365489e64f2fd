// The evaluation graph: one point per position of the game, White's share
// of the evaluation bar, drawn as an SVG area above and below the even line.
import { whiteShare } from './uci-info.js';

const NS = 'http://www.w3.org/2000/svg';

// Draws evals (centipawns for White, or null where none is known yet) into
// svg, with a marker at position index current, and a dot for each mark
// (marks[i]: 'inaccuracy', 'mistake' or 'blunder' for the move that reached
// position i, or nothing).
export function drawGraph(svg, evals, current, marks = []) {
  const w = 600, h = 120;
  svg.setAttribute('viewBox', `0 0 ${w} ${h}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  while (svg.firstChild) svg.removeChild(svg.firstChild);
  const n = Math.max(evals.length - 1, 1);
  const x = (i) => (i / n) * w;
  const y = (cp) => h * (1 - whiteShare(cp));
  add(svg, 'line', { x1: 0, y1: h / 2, x2: w, y2: h / 2, class: 'even' });
  const known = evals.map((cp, i) => [i, cp]).filter(([, cp]) => cp !== null && cp !== undefined);
  if (known.length) {
    const pts = known.map(([i, cp]) => `${x(i).toFixed(1)},${y(cp).toFixed(1)}`);
    const first = x(known[0][0]).toFixed(1), last = x(known[known.length - 1][0]).toFixed(1);
    add(svg, 'polygon', { points: `${first},${h / 2} ${pts.join(' ')} ${last},${h / 2}`, class: 'area' });
    add(svg, 'polyline', { points: pts.join(' '), class: 'curve' });
  }
  add(svg, 'line', { x1: x(current), y1: 0, x2: x(current), y2: h, class: 'now' });
  marks.forEach((mark, i) => {
    if (!mark || evals[i] === null || evals[i] === undefined) return;
    // An ellipse, as the graph is stretched to the page's width.
    const el = add(svg, 'ellipse', { cx: x(i), cy: y(evals[i]), rx: 5, ry: 4, class: `mark ${mark}` });
    el.dataset.index = String(i);
  });
}

// The position index a click at clientX on the drawn graph of n + 1
// positions means: the nearest one.
export function graphIndex(svg, clientX, n) {
  const box = svg.getBoundingClientRect();
  const f = Math.min(1, Math.max(0, (clientX - box.left) / box.width));
  return Math.round(f * Math.max(n, 1));
}

function add(svg, name, attrs) {
  const el = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
  svg.appendChild(el);
  return el;
}
