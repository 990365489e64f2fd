// What the page shows of its state, drawn from the values it is given: the
// evaluation bar, the engine's lines and their arrows, the move list, the
// graph of the evaluations and the clocks. None keeps state of its own.
import { $ } from './dom.js';
import { NAGS, numberedTokens } from './game.js';
import { formatScore, formatCount, scoreCp, whiteShare, lineOrder } from './uci-info.js';
import { drawGraph, graphIndex } from './graph.js';
import { formatClock } from './clock.js';

// The review's marks by NAG, as the move list and the graph name them.
const MARK_NAMES = { [NAGS['?!']]: 'inaccuracy', [NAGS['?']]: 'mistake', [NAGS['??']]: 'blunder' };
const markOf = (node) => node.nags.map((g) => MARK_NAMES[g]).find(Boolean) || null;

// The bar beside the board: White's share for a White-view score in
// centipawns; once the game is over, its result ('1-0', '0-1', '½-½') in
// place of any score.
export function showBar(cp, result = null) {
  const share = result == '1-0' ? 1 : result == '0-1' ? 0 : result ? 0.5 : whiteShare(cp);
  $('bar-white').style.height = `${(100 * share).toFixed(1)}%`;
  $('bar-result').textContent = result || '';
  $('bar').title = result ? `game over: ${result}` : 'evaluation';
}

// The lines ({ score, san, fullmoves, turn, tablebase }, best first, the
// moves numbered from the position's move number; none while there is none,
// and the panel's note says what it will hold) and the depth, nodes and
// speed of the last info line (lastInfo, or null). A line the endgame tables
// know shows their result and distance to zeroing, unless the search found a
// mate; such lines are shown fastest win first (lineOrder). Each move is a
// span.pv-move with data-line (the line's index in lines) and data-ply (its
// index in the line), for a click or a pointer to show the position after it.
export function showLines(lines, lastInfo) {
  const box = $('lines');
  box.textContent = '';
  lineOrder(lines).forEach((i, shown) => {
    const l = lines[i];
    if (!l) return;
    const row = document.createElement('div');
    row.className = 'line';
    const score = document.createElement('span');
    score.className = 'score';
    const tb = l.tablebase && !('mate' in l.score) ? l.tablebase : null;
    score.textContent = tb ? tb.result : formatScore(l.score);
    const moves = document.createElement('span');
    moves.className = 'moves';
    numberedTokens(l.san, l.fullmoves, l.turn).forEach((text, ply) => {
      const m = document.createElement('span');
      m.className = 'pv-move';
      m.dataset.line = String(i);
      m.dataset.ply = String(ply);
      m.textContent = text;
      if (ply) moves.append(' ');
      moves.append(m);
    });
    if (shown == 0) { score.id = 'score'; moves.id = 'pv'; }
    row.append(score, ' ');
    if (tb) {
      row.classList.add('tablebase');
      score.title = 'the endgame tables\' result';
      if (tb.dtz !== null) {
        const dtz = document.createElement('span');
        dtz.className = 'dtz';
        dtz.title = 'plies to the next capture or pawn move, as the tables play';
        dtz.textContent = `DTZ ${tb.dtz}`;
        row.append(dtz, ' ');
      }
    }
    row.append(moves);
    box.appendChild(row);
  });
  $('lines-empty').hidden = box.childElementCount > 0;
  $('depth').textContent = lastInfo ? `depth ${lastInfo.depth}` : '';
  const nps = lastInfo && lastInfo.time > 0 ? `, ${formatCount(Math.round((1000 * lastInfo.nodes) / lastInfo.time))} nodes/s` : '';
  $('nodes').textContent = lastInfo && lastInfo.nodes !== undefined ? `${formatCount(lastInfo.nodes)} nodes${nps}` : '';
}

// The board's arrows for the lines ({ uci, san }): the first move of every
// line, the best one strongest.
export function arrowShapes(lines) {
  const shapes = [];
  lineOrder(lines).map((k) => lines[k]).forEach((l, i) => {
    const m = l && l.uci[0];
    if (!m || !l.san.length) return;
    shapes.push({ orig: m.slice(0, 2), dest: m.slice(2, 4), brush: i == 0 ? 'green' : 'paleBlue',
                  modifiers: { lineWidth: i == 0 ? 14 : Math.max(4, 10 - 2 * i) } });
  });
  return shapes;
}

// The game's moves, variations in brackets, the current one marked and in
// view; a click on a move calls goTo with its node.
export function showMoves(game, goTo) {
  const box = $('moves');
  box.textContent = '';
  const stack = [box];
  for (const t of game.tokens()) {
    const top = stack[stack.length - 1];
    if (t == '(') {
      const v = document.createElement('span');
      v.className = 'variation';
      v.textContent = '(';
      top.append(' ', v);
      stack.push(v);
    } else if (t == ')') {
      top.append(')');
      stack.pop();
    } else {
      const m = document.createElement('span');
      m.className = 'move';
      const mark = markOf(t.node);
      if (mark) m.classList.add(`mark-${mark}`);
      if (t.node == game.node) m.classList.add('current');
      m.textContent = t.text;
      m.addEventListener('click', () => goTo(t.node));
      if (top.lastChild && !(top.childNodes.length == 1 && top.textContent == '(')) top.append(' ');
      top.appendChild(m);
    }
  }
  $('moves-empty').hidden = box.childElementCount > 0;
  // The current move in view inside the list only: the page itself does
  // not scroll under the player's hand.
  const cur = box.querySelector('.current');
  if (cur) {
    const b = box.getBoundingClientRect(), c = cur.getBoundingClientRect();
    if (c.top < b.top) box.scrollTop -= b.top - c.top;
    else if (c.bottom > b.bottom) box.scrollTop += c.bottom - b.bottom;
  }
}

// The graph: the evaluations and marks along the game's main line, whatever
// variation is shown, with the marker at the current move, or on a
// variation at the main line's move it branches from.
export function showGraph(game) {
  const line = game.mainline();
  const evals = line.map((n) => (n.eval ? scoreCp(n.eval) : null));
  let at = game.node;
  while (!line.includes(at)) at = at.parent;
  drawGraph($('graph'), evals, line.indexOf(at), line.map(markOf));
  // Under two scores there is no curve yet: the graph's place says what it will hold.
  $('graph-panel').classList.toggle('blank', evals.filter((e) => e !== null).length < 2);
}

// The node of the main line under a click at clientX on the graph, or undefined.
export function graphNode(game, clientX) {
  const line = game.mainline();
  return line[graphIndex($('graph'), clientX, line.length - 1)];
}

// The clocks above and below the board (below: the side at the bottom),
// hidden when the game has none.
export function showClocks(clock, below) {
  const top = $('clock-top'), bottom = $('clock-bottom');
  top.hidden = bottom.hidden = !clock;
  if (!clock) return;
  const above = below == 'white' ? 'black' : 'white';
  for (const [el, side] of [[top, above], [bottom, below]]) {
    const ms = clock.remaining(side);
    el.textContent = formatClock(ms);
    el.dataset.side = side;
    el.title = `${side}'s clock`;
    el.classList.toggle('running', clock.running == side);
    el.classList.toggle('low', ms < 10000);
  }
}

// What a mode shows: analysis hides what only a game uses (clock, time a
// move, strength, resign; take back deletes a move there), a game what only
// analysis does. hints
// false (a game going on with the evaluation bar off) hides every score: the
// bar, the lines and the graph. Panels with nothing in them say what they
// will hold, or stay hidden (the graph, the tables' note).
export function showControls(analysing, hints) {
  $('bar').style.visibility = hints ? '' : 'hidden';
  for (const el of document.querySelectorAll('.play-only')) el.hidden = analysing;
  for (const el of document.querySelectorAll('.analyse-only')) el.hidden = !analysing;
  $('movetime-label').hidden = analysing || $('tc').value != 'move';
  // In analysis, taking back is deleting the move shown (and what follows it).
  $('back').textContent = analysing ? 'Delete move' : 'Take back';
  $('back').title = analysing ? 'the move shown leaves the tree, with the moves after it' : 'back to your previous move';
  $('c960-n').hidden = !$('c960').checked;
  $('analysis').hidden = !hints;
  $('graph-panel').hidden = !hints;
}
