// The evaluation graph: one point per position of the game, White's share
// of the evaluation bar, drawn as an SVG area above and below the even line.
import { whiteShare } from './uci-info.js';

const NS = 'http://www.w3.org/2000/svg';

// Draws evals (centipawns for White, or null where none is known yet) into
// svg, with a marker at position index current.
export function drawGraph(svg, evals, current) {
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
}

function add(svg, name, attrs) {
  const el = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
  svg.appendChild(el);
  return el;
}
