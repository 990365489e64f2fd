// The game on the page as a tree: its start position, and from every
// position the moves tried there, the first one the main line and the others
// variations. A node keeps its move (in UCI notation, as the engine writes
// it, and in SAN), the position it reaches, and what the page learnt of it:
// the engine's evaluation, a mark (a NAG) and a comment. The page stands on
// one node (the current position); the line through it runs from the start
// to that node and on along the first moves. The rules are chessops'; this
// file never trusts a move it has not checked.
import { Chess, normalizeMove, castlingSide } from 'chessops/chess';
import { parseFen, makeFen, INITIAL_FEN } from 'chessops/fen';
import { parseUci, makeSquare } from 'chessops/util';
import { makeSan, parseSan } from 'chessops/san';
import { chessgroundDests } from 'chessops/compat';

export { INITIAL_FEN };

// What the rules library's error codes mean, in the page's words.
const FEN_WORDS = {
  ERR_FEN: 'it does not have the six fields of a FEN',
  ERR_BOARD: 'the board part is not eight ranks of eight squares',
  ERR_POCKETS: 'the pockets are not valid',
  ERR_TURN: 'the side to move must be w or b',
  ERR_CASTLING: 'the castling rights do not match the kings and rooks',
  ERR_EP_SQUARE: 'the en-passant square is not valid',
  ERR_REMAINING_CHECKS: 'the remaining checks are not valid',
  ERR_HALFMOVES: 'the halfmove clock is not a number',
  ERR_FULLMOVES: 'the move number is not a number',
  ERR_EMPTY: 'the board is empty',
  ERR_OPPOSITE_CHECK: 'the side not to move is in check',
  ERR_PAWNS_ON_BACKRANK: 'a pawn stands on the first or last rank',
  ERR_KINGS: 'each side must have exactly one king',
  ERR_VARIANT: 'the position is not one of standard chess',
};

// A position from a FEN, or an Error that says in words what is wrong.
export function positionFromFen(fen, { chess960 = false } = {}) {
  const why = (e) => new Error(`FEN "${fen}": ${FEN_WORDS[e.message] || e.message}`);
  // The rules library reads a seventh field, or a "+" in the fifth, as a
  // variant's remaining checks: in chess they are fields too many, or a
  // clock that is no number, and are named as such.
  const fields = String(fen).trim().split(/\s+/);
  if (fields[4]?.includes('+')) return why({ message: `the halfmove clock "${fields[4]}" is not a number` });
  if (fields.length > 6) {
    const extra = fields.slice(6).join(' ');
    return why({ message: `after the move number it has ${fields.length == 7 ? 'a seventh field' :
      `${fields.length - 6} fields more`} "${extra}": a FEN has six` });
  }
  const setup = parseFen(String(fen).trim());
  if (setup.isErr) return why(setup.error);
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return why(pos.error);
  if (chess960) pos.value.chess960 = true;
  return pos.value;
}

// Marks of a move and their NAG numbers.
export const NAGS = { '!': 1, '?': 2, '!!': 3, '??': 4, '!?': 5, '?!': 6 };
export const NAG_MARKS = Object.fromEntries(Object.entries(NAGS).map(([k, v]) => [v, k]));

export class MoveNode {
  constructor(parent, uci, san, pos) {
    this.parent = parent;
    this.uci = uci;      // null at the root
    this.san = san;
    this.pos = pos;      // the position after the move
    this.children = [];  // [0] continues the line
    this.eval = null;    // White's view: { cp } or { mate }, with depth
    this.nags = [];      // numbers, as in PGN
    this.comment = '';
  }

  get ply() { return this.parent ? this.parent.ply + 1 : 0; }
}

export class Game {
  constructor(fen = INITIAL_FEN, options = {}) {
    const err = this.load(fen, options);
    if (err) throw err;
  }

  // Starts again from fen; returns an Error (and changes nothing) when the
  // FEN is not a legal position.
  load(fen, { chess960 = false } = {}) {
    const pos = positionFromFen(fen, { chess960 });
    if (pos instanceof Error) return pos;
    this.chess960 = chess960;
    this.startFen = makeFen(pos.toSetup());
    this.root = new MoveNode(null, null, null, pos);
    this.node = this.root;
    this.headers = new Map();
    return null;
  }

  get pos() { return this.node.pos; }
  get ply() { return this.node.ply; }
  // The nodes from the start to the current one (the root first).
  get path() {
    const out = [];
    for (let n = this.node; n; n = n.parent) out.unshift(n);
    return out;
  }
  get positions() { return this.path.map((n) => n.pos); }
  get moves() { return this.path.slice(1).map((n) => n.uci); }
  get sans() { return this.path.slice(1).map((n) => n.san); }
  // The line through the current node: to it, then on along first moves.
  line() {
    const out = this.path;
    for (let n = this.node; n.children.length; n = n.children[0]) out.push(n.children[0]);
    return out;
  }
  // The main line: the first moves from the start.
  mainline() {
    const out = [this.root];
    for (let n = this.root; n.children.length; n = n.children[0]) out.push(n.children[0]);
    return out;
  }
  fen() { return makeFen(this.pos.toSetup()); }
  turn() { return this.pos.turn; }
  dests() { return chessgroundDests(this.pos, { chess960: this.chess960 }); }

  // Plays a move given in UCI notation (chessground's rook-square castling
  // too) from the current position: the move already there if it was tried,
  // otherwise a new one, which starts a variation when the position had a
  // move. Returns its SAN, or null when it is not legal here.
  play(uci) {
    const move = legalMove(this.pos, uci);
    if (!move) return null;
    const key = this.uciOf(this.pos, move);
    let child = this.node.children.find((c) => c.uci == key);
    if (!child) {
      const next = this.pos.clone();
      const san = makeSan(this.pos, move);
      next.play(move);
      child = new MoveNode(this.node, key, san, next);
      this.node.children.push(child);
    }
    this.node = child;
    return child.san;
  }

  // Takes back up to n moves: each leaves the tree, with what followed it.
  // Returns how many went.
  undo(n = 1) {
    let k = 0;
    for (; k < n && this.node.parent; k++) {
      const parent = this.node.parent;
      parent.children.splice(parent.children.indexOf(this.node), 1);
      this.node = parent;
    }
    return k;
  }

  goTo(node) { this.node = node; }
  back() { if (this.node.parent) this.node = this.node.parent; }
  forward() { if (this.node.children.length) this.node = this.node.children[0]; }
  toStart() { this.node = this.root; }
  toEnd() { while (this.node.children.length) this.node = this.node.children[0]; }

  // True when a pawn moving from orig to dest reaches the last rank.
  isPromotion(orig, dest) {
    const piece = this.pos.board.get(parseUci(orig + dest)?.from ?? -1);
    return !!piece && piece.role == 'pawn' && (dest[1] == '8' || dest[1] == '1');
  }

  // The UCI command that sets a node's position (the current one by
  // default) up in the engine.
  uciPosition(node = this.node) {
    const base = this.startFen == INITIAL_FEN ? 'position startpos' : `position fen ${this.startFen}`;
    const moves = [];
    for (let n = node; n.parent; n = n.parent) moves.unshift(n.uci);
    return moves.length ? `${base} moves ${moves.join(' ')}` : base;
  }

  // The engine's line (UCI moves) from pos (the current one by default) in
  // SAN, as far as its moves are legal.
  sanLine(ucis, from = this.pos) {
    const pos = from.clone();
    const out = [];
    for (const uci of ucis) {
      const move = legalMove(pos, uci);
      if (!move) break;
      out.push(makeSan(pos, move));
      pos.play(move);
    }
    return out;
  }

  // The position after the engine's line (UCI moves) from pos (the current
  // one by default), as far as its moves are legal, with the last move
  // played (UCI, or null for none).
  positionAfter(ucis, from = this.pos) {
    const pos = from.clone();
    let last = null;
    for (const uci of ucis) {
      const move = legalMove(pos, uci);
      if (!move) break;
      last = this.uciOf(pos, move);
      pos.play(move);
    }
    return { pos, last };
  }

  // Adds the engine's line (UCI moves) after node's parent as a variation of
  // node's move, unless it starts with that move; returns its first node.
  addVariation(node, ucis) {
    const saved = this.node;
    this.node = node.parent;
    let first = null;
    for (const uci of ucis) {
      if (!this.play(uci)) break;
      first ??= this.node;
    }
    this.node = saved;
    return first;
  }

  // The score of a game that is over: '1-0', '0-1' or '½-½', from the
  // position (a mate; every other end the position shows is a draw) or, when
  // ended says how it ended otherwise (a resignation, a flag), from the
  // Result header; null while it goes on.
  outcome(ended) {
    if (ended) return this.headers.get('Result') || null;
    if (!this.result()) return null;
    return this.pos.isCheckmate() ? (this.turn() == 'white' ? '0-1' : '1-0') : '½-½';
  }

  // Why the game is over ('checkmate', 'stalemate', 'insufficient material',
  // 'fifty moves', 'threefold repetition'), or null while it goes on.
  result() {
    const pos = this.pos;
    if (pos.isCheckmate()) return 'checkmate';
    if (pos.isStalemate()) return 'stalemate';
    if (pos.isInsufficientMaterial()) return 'insufficient material';
    if (pos.halfmoves >= 100) return 'fifty moves';
    const key = (p) => makeFen(p.toSetup()).split(' ').slice(0, 4).join(' ');
    const now = key(pos);
    if (this.positions.filter((p) => key(p) == now).length >= 3) return 'threefold repetition';
    return null;
  }

  // The move list as tokens, in the order written: { node, text } for a
  // move (with its number where one is due, and its marks), '(' and ')'
  // around a variation. A variation follows the move it replaces.
  tokens() {
    const out = [];
    if (this.root.children.length) writeLine(this.root.children[0], true, out);
    return out;
  }

  // The moves as numbered SAN ("1. e4 e5 (1... c5) 2. Nf3"); a game from a
  // position with Black to move starts "1... ".
  moveText() {
    return this.tokens().map((t) => (typeof t == 'string' ? t : t.text)).join(' ')
      .replace(/\( /g, '(').replace(/ \)/g, ')');
  }

  // The UCI notation the engine reads for move in pos: castling as the
  // king's two-square move, or in Chess960 as the king taking its rook.
  uciOf(pos, move) {
    const side = castlingSide(pos, move);
    let to = move.to;
    if (side && !this.chess960) to = (move.from & ~7) + (side == 'h' ? 6 : 2);
    return makeSquare(move.from) + makeSquare(to) + (move.promotion ? promotionChar(move.promotion) : '');
  }

  // The legal move that san names in the current position, or null.
  parseSan(san) {
    const move = parseSan(this.pos, san);
    return move ? this.uciOf(this.pos, move) : null;
  }
}

// A line of SAN moves from a position (its move number, the side to move)
// as a player reads it: "12. Nf3 Nc6 13. Bb5", "12... Nc6 13. Bb5" with
// Black to move.
export function numberedLine(sans, fullmoves, turn) {
  return numberedTokens(sans, fullmoves, turn).join(' ');
}

// The moves of such a line one by one, each with its number where one is
// due: ["12... Nc6", "13. Bb5", "a6"].
export function numberedTokens(sans, fullmoves, turn) {
  const out = [];
  let number = fullmoves, white = turn == 'white';
  sans.forEach((san, i) => {
    if (white) out.push(`${number}. ${san}`);
    else out.push(i == 0 ? `${number}... ${san}` : san);
    if (!white) number++;
    white = !white;
  });
  return out;
}

// Writes the line that starts with node and its variations into out; force:
// the move gets its number even when Black's (first in a line, or after a
// variation).
function writeLine(node, force, out) {
  for (let n = node, f = force; n; n = n.children[0] || null) {
    const before = n.parent.pos;
    const num = before.turn == 'white' ? `${before.fullmoves}. ` : f ? `${before.fullmoves}... ` : '';
    out.push({ node: n, text: num + n.san + n.nags.map((g) => NAG_MARKS[g] || '').join('') });
    // The other moves from the same position: only the first move of a
    // position writes them.
    const others = n.parent.children[0] == n ? n.parent.children.slice(1) : [];
    for (const v of others) {
      out.push('(');
      writeLine(v, true, out);
      out.push(')');
    }
    f = others.length > 0;
  }
}

// The legal move that uci names in pos, or null.
function legalMove(pos, uci) {
  const move = parseUci(String(uci));
  if (!move || !('from' in move)) return null;
  const norm = normalizeMove(pos, move);
  return pos.isLegal(norm) ? norm : null;
}

function promotionChar(role) {
  return { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' }[role];
}
