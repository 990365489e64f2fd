// PGN in and out for the page's game tree (game.js), through chessops' PGN
// reader and writer: headers, comments, variations and NAGs both ways, and
// the engine's evaluations as [%eval ...] comments.
import { parsePgn, makePgn, makeComment, parseComment, ChildNode, Node } from 'chessops/pgn';
import { parseFen } from 'chessops/fen';
import { Game, INITIAL_FEN } from './game.js';
import { whiteMate } from './uci-info.js';

// The game of a PGN text (its first game), or an Error that says what is
// wrong: no game, a bad start position, or the first move that is not legal
// (with its number, "12... Nf7").
export function gameFromPgn(text) {
  const games = parsePgn(String(text));
  const pgn = games.find((g) => g.moves.children.length || g.headers.size) ;
  if (!pgn || (!pgn.moves.children.length && !pgn.headers.has('FEN')))
    return new Error('PGN: no game found (no moves and no FEN header)');
  const chess960 = /960|fischer/i.test(pgn.headers.get('Variant') || '');
  const variant = pgn.headers.get('Variant');
  if (variant && !chess960 && !/^(standard|chess|normal|from position)$/i.test(variant))
    return new Error(`PGN: the variant "${variant}" is not played here`);
  const fen = pgn.headers.get('FEN') || INITIAL_FEN;
  const game = new Game(INITIAL_FEN);
  const err = game.load(fen, { chess960 });
  if (err) return new Error(`PGN: ${err.message}`);
  for (const [k, v] of pgn.headers) game.headers.set(k, v);
  game.comment = (pgn.comments || []).join(' ');
  // Depth first, each line from the position before its first move.
  const fail = walk(game, game.root, pgn.moves);
  if (fail) return fail;
  game.toStart();
  return game;
}

function walk(game, node, pgnNode) {
  for (const child of pgnNode.children) {
    game.goTo(node);
    const { san, nags = [], comments = [] } = child.data;
    const uci = game.parseSan(san);
    if (!uci) {
      const before = node.pos;
      const num = `${before.fullmoves}${before.turn == 'white' ? '.' : '...'}`;
      return new Error(`PGN: move ${num} ${san} is not legal in the position before it`);
    }
    game.play(uci);
    const made = game.node;
    made.nags = [...nags];
    const texts = [];
    for (const c of comments) {
      const parsed = parseComment(c);
      if (parsed.evaluation) {
        const e = parsed.evaluation;
        made.eval = 'mate' in e ? whiteMate(e.mate, made.pos.turn) : { cp: Math.round(e.pawns * 100) };
        if (e.depth) made.eval.depth = e.depth;
      }
      if (parsed.text) texts.push(parsed.text);
    }
    made.comment = texts.join(' ');
    const fail = walk(game, made, child);
    if (fail) return fail;
  }
  return null;
}

// The game as PGN: its headers (the seven of every game first), its
// variations, marks as NAGs, comments, and each evaluation as [%eval ...].
export function pgnFromGame(game) {
  const headers = new Map([['Event', '?'], ['Site', '?'], ['Date', '????.??.??'], ['Round', '?'],
                           ['White', '?'], ['Black', '?'], ['Result', '*']]);
  for (const [k, v] of game.headers) headers.set(k, v);
  if (game.startFen != INITIAL_FEN || game.chess960) {
    headers.set('SetUp', '1');
    headers.set('FEN', game.startFen);
  }
  if (game.chess960) headers.set('Variant', 'Chess960');
  const root = new Node();
  const build = (node, out) => {
    for (const child of node.children) {
      const comment = makeComment({
        text: child.comment || undefined,
        evaluation: child.eval ? ('mate' in child.eval ? { mate: child.eval.mate, depth: child.eval.depth }
                                                       : { pawns: child.eval.cp / 100, depth: child.eval.depth })
                               : undefined,
      });
      const data = { san: child.san, nags: child.nags.length ? [...child.nags] : undefined,
                     comments: comment ? [comment] : undefined };
      const next = new ChildNode(data);
      out.children.push(next);
      build(child, next);
    }
  };
  build(game.root, root);
  return makePgn({ headers, comments: game.comment ? [game.comment] : undefined, moves: root });
}

// Which child of each node leads from the root to node: the page's place in
// the tree, as stored with the game's PGN.
export function pathOf(game, node = game.node) {
  const out = [];
  for (let n = node; n.parent; n = n.parent) out.unshift(n.parent.children.indexOf(n));
  return out;
}

// The node that pathOf gave, as far as the tree has it.
export function nodeAt(game, path) {
  let n = game.root;
  for (const i of path || []) {
    if (!n.children[i]) break;
    n = n.children[i];
  }
  return n;
}

export { parseFen };
