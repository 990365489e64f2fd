// The review of a game as the page runs it: every position of the main line
// searched in turn, then each move marked by the winning chances it lost
// (review.js), the engine's better move added as its variation, and a
// summary per side, kept with the game (game-info.js shows it). It owns the
// review's controls: the button, cancel, the progress bar, and the status
// line while it runs.
import { $ } from './dom.js';
import { NAGS } from './game.js';
import { reviewMoves, summary } from './review.js';
import { whiteEval } from './uci-info.js';

// The marks a review gives, which a new review takes away first.
const REVIEW_MARKS = new Set([NAGS['?!'], NAGS['?'], NAGS['??']]);

export class ReviewController {
  // page: { game() the page's game, searcher (the page's Searcher),
  // options() the setoption lines of a review's search, generation() a new
  // generation of the page's searches (what ran before is stale),
  // started() once the review runs, finished() once its marks are in }.
  constructor(page) {
    this.page = page;
    this.run = null;  // the running review: { nodes, i, last, generation, cancelled }
    $('review').addEventListener('click', () => this.start());
    $('review-cancel').addEventListener('click', () => this.cancel());
  }

  get running() { return this.run !== null; }

  start() {
    if (this.run) return;
    const nodes = this.page.game().mainline();
    if (nodes.length < 2) return;
    this.run = { nodes, i: 0, last: null, generation: this.page.generation() };
    this.page.searcher.stop();
    $('review').hidden = true;
    $('review-cancel').hidden = false;
    $('review-progress').hidden = false;
    $('review-progress').value = 0;
    this.page.game().reviewSummary = null;
    $('summary').textContent = '';
    $('status').textContent = `analysing the game: 0 / ${nodes.length}`;
    this.page.started();
    this.search();
  }

  // Ends the review after the position being searched: the moves up to it
  // are marked.
  cancel() {
    if (!this.run) return;
    this.run.cancelled = true;
    this.page.searcher.stop();
  }

  // A score line of a review's search (req its request): line 1 of this
  // review is kept as the position's evaluation so far.
  info(info, req) {
    const r = this.run;
    if (r && req.generation == r.generation && (info.multipv || 1) == 1)
      r.last = { eval: whiteEval(info, req.turn), pv: info.pv };
  }

  // A review's search ended: its position keeps the evaluation, and the
  // next position is searched.
  bestMove() {
    const r = this.run;
    if (!r) return;
    if (r.last) {
      const node = r.nodes[r.i];
      node.eval = r.last.eval;
      node.reviewLine = r.last.pv;
    }
    r.i++;
    $('review-progress').value = r.i / r.nodes.length;
    $('status').textContent = `analysing the game: ${r.i} / ${r.nodes.length}`;
    if (r.cancelled || r.i >= r.nodes.length) return this.finish();
    this.search();
  }

  search() {
    const r = this.run, node = r.nodes[r.i];
    r.last = null;
    this.page.searcher.start({ kind: 'review', generation: r.generation, turn: node.pos.turn,
                               position: this.page.game().uciPosition(node), options: this.page.options(),
                               go: `go ${$('review-limit').value}` });
  }

  finish() {
    const r = this.run, game = this.page.game();
    this.run = null;
    $('review').hidden = false;
    $('review-cancel').hidden = true;
    $('review-progress').hidden = true;
    const done = r.cancelled ? r.nodes.slice(0, r.i) : r.nodes;
    const evals = done.map((n) => n.eval);
    const turns = done.map((n) => n.pos.turn);
    const reviews = reviewMoves(evals, turns);
    reviews.forEach((rv, i) => {
      const node = done[i + 1];
      node.nags = node.nags.filter((g) => !REVIEW_MARKS.has(g));
      if (!rv || !rv.mark) return;
      // The move the engine chose itself is no mistake: what it lost, the
      // search saw only one move deeper.
      const better = done[i].reviewLine || [];
      if (!better.length || better[0] == node.uci) {
        rv.mark = null;
        return;
      }
      node.nags.push(NAGS[rv.mark]);
      // The engine's better move as a variation of the move played.
      game.addVariation(node, better.slice(0, 6));
    });
    for (const n of done) delete n.reviewLine;
    // Kept with the game, and shown by the page (game-info.js).
    game.reviewSummary = { sides: summary(reviews, turns), cancelled: !!r.cancelled, reached: r.i, total: r.nodes.length };
    this.page.finished();
  }
}
