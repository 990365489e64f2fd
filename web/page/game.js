// The game on the page: its start position, the moves played (in UCI
// notation, as the engine writes them, and in SAN), every position reached,
// and the evaluation the engine gave each one, for the graph. The rules are
// chessops'; this file never trusts a move it has not checked.
import { Chess, normalizeMove, castlingSide } from 'chessops/chess';
import { parseFen, makeFen, INITIAL_FEN } from 'chessops/fen';
import { parseUci, makeSquare } from 'chessops/util';
import { makeSan } from 'chessops/san';
import { chessgroundDests } from 'chessops/compat';

export { INITIAL_FEN };

// A position from a FEN, or an Error that says what is wrong with it.
export function positionFromFen(fen) {
  const setup = parseFen(String(fen).trim());
  if (setup.isErr) return new Error(`FEN "${fen}": ${setup.error.message}`);
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return new Error(`FEN "${fen}": ${pos.error.message}`);
  return pos.value;
}

export class Game {
  constructor(fen = INITIAL_FEN) {
    const err = this.load(fen);
    if (err) throw err;
  }

  // Starts again from fen; returns an Error (and changes nothing) when the
  // FEN is not a legal position.
  load(fen) {
    const pos = positionFromFen(fen);
    if (pos instanceof Error) return pos;
    this.startFen = makeFen(pos.toSetup());
    this.positions = [pos];
    this.moves = [];  // UCI, castling as the king's two-square move
    this.sans = [];
    this.evals = [null];  // per position: centipawns for White, or null
    return null;
  }

  get pos() { return this.positions[this.positions.length - 1]; }
  get ply() { return this.moves.length; }
  fen() { return makeFen(this.pos.toSetup()); }
  turn() { return this.pos.turn; }
  dests() { return chessgroundDests(this.pos); }

  // Plays a move given in UCI notation (chessground's rook-square castling
  // too); returns its SAN, or null when it is not legal here.
  play(uci) {
    const move = legalMove(this.pos, uci);
    if (!move) return null;
    const san = makeSan(this.pos, move);
    const next = this.pos.clone();
    this.moves.push(standardUci(this.pos, move));
    next.play(move);
    this.positions.push(next);
    this.sans.push(san);
    this.evals.push(null);
    return san;
  }

  // Takes back up to n moves; returns how many went.
  undo(n = 1) {
    const k = Math.min(n, this.moves.length);
    for (let i = 0; i < k; i++) {
      this.positions.pop();
      this.moves.pop();
      this.sans.pop();
      this.evals.pop();
    }
    return k;
  }

  // True when a pawn moving from orig to dest reaches the last rank.
  isPromotion(orig, dest) {
    const piece = this.pos.board.get(parseUci(orig + dest)?.from ?? -1);
    return !!piece && piece.role == 'pawn' && (dest[1] == '8' || dest[1] == '1');
  }

  // The UCI command that sets this game up in the engine.
  uciPosition() {
    const base = this.startFen == INITIAL_FEN ? 'position startpos' : `position fen ${this.startFen}`;
    return this.moves.length ? `${base} moves ${this.moves.join(' ')}` : base;
  }

  // The engine's principal variation (UCI moves) from the current position
  // in SAN, as far as its moves are legal.
  sanLine(ucis) {
    const pos = this.pos.clone();
    const out = [];
    for (const uci of ucis) {
      const move = legalMove(pos, uci);
      if (!move) break;
      out.push(makeSan(pos, move));
      pos.play(move);
    }
    return out;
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

  // The moves as numbered SAN ("1. e4 e5 2. Nf3"); a game from a position
  // with Black to move starts "1... ".
  moveText() {
    let num = this.positions[0].fullmoves;
    let white = this.positions[0].turn == 'white';
    const parts = [];
    this.sans.forEach((san, i) => {
      if (white) parts.push(`${num}. ${san}`);
      else parts.push(i == 0 ? `${num}... ${san}` : san);
      if (!white) num++;
      white = !white;
    });
    return parts.join(' ');
  }
}

// The legal move that uci names in pos, or null.
function legalMove(pos, uci) {
  const move = parseUci(String(uci));
  if (!move || !('from' in move)) return null;
  const norm = normalizeMove(pos, move);
  return pos.isLegal(norm) ? norm : null;
}

// chessops writes castling as the king taking its own rook; UCI (and the
// engine) write the king's two-square move.
function standardUci(pos, move) {
  const side = castlingSide(pos, move);
  let to = move.to;
  if (side) to = (move.from & ~7) + (side == 'h' ? 6 : 2);
  return makeSquare(move.from) + makeSquare(to) + (move.promotion ? promotionChar(move.promotion) : '');
}

function promotionChar(role) {
  return { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' }[role];
}
