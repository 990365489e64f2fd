// The page's game: only legal moves, the engine's notation, the end of a game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Game, INITIAL_FEN, numberedLine } from '../../page/game.js';

test('moves are checked, castling reaches the engine as the king\'s move, take back restores', () => {
  const g = new Game('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  assert.equal(g.play('e1e3'), null, 'a king does not jump');
  assert.equal(g.play('e1h1'), 'O-O', 'the board\'s rook-square castling');
  assert.equal(g.play('e8c8'), 'O-O-O', 'the two-square castling');
  assert.deepEqual(g.moves, ['e1g1', 'e8c8']);
  assert.equal(g.uciPosition(), 'position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8');
  assert.equal(g.undo(5), 2);
  assert.equal(g.fen(), 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  assert.equal(g.uciPosition(), 'position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
});

test('promotion: detected on the last rank, and the piece chosen is the one played', () => {
  const g = new Game('8/P6k/8/8/8/8/7K/8 w - - 0 1');
  assert.equal(g.isPromotion('a7', 'a8'), true);
  assert.equal(g.isPromotion('h2', 'h3'), false);
  assert.equal(g.play('a7a8'), null, 'a promotion needs its piece');
  assert.equal(g.play('a7a8n'), 'a8=N');
  assert.equal(g.fen(), 'N7/7k/8/8/8/8/7K/8 b - - 0 1');
});

test('bad FENs are refused with the reason and leave the game as it was', () => {
  const g = new Game();
  g.play('e2e4');
  for (const fen of ['', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1', '8/8/8/8/8/8/8/8 w - - 0 1',
                     'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1']) {
    const err = g.load(fen);
    assert.ok(err instanceof Error && err.message.startsWith(`FEN "${fen}": `), fen);
  }
  assert.deepEqual(g.moves, ['e2e4']);
  assert.throws(() => new Game('nonsense'), /FEN "nonsense"/);
});

test('fields a FEN does not have are named, not read as a variant\'s remaining checks', () => {
  const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -';
  const cases = [
    [`${start} 0 1 3+3`, 'after the move number it has a seventh field "3+3": a FEN has six'],
    [`${start} 0 1 x`, 'after the move number it has a seventh field "x": a FEN has six'],
    [`${start} 0 1 2 3`, 'after the move number it has 2 fields more "2 3": a FEN has six'],
    [`${start} 3+3 0 1`, 'the halfmove clock "3+3" is not a number'],
    [`${start} 3+3 0`, 'the halfmove clock "3+3" is not a number'],
  ];
  const g = new Game();
  for (const [fen, words] of cases) assert.equal(g.load(fen)?.message, `FEN "${fen}": ${words}`);
  assert.equal(g.fen(), INITIAL_FEN, 'the game is left as it was');
  assert.equal(g.load(`  ${start} 0 1  `), null, 'six fields with spaces around are a FEN');
});

test('the principal variation in SAN stops at the first move that is not legal', () => {
  const g = new Game();
  assert.deepEqual(g.sanLine(['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5']), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5']);
  assert.deepEqual(g.sanLine(['e2e4', 'e2e4', 'g1f3']), ['e4']);
  assert.deepEqual(g.sanLine(['(none)']), []);
});

test('the end of a game and its reason', () => {
  const cases = [
    ['rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3', ['d1h5'], 'checkmate'],
    ['7k/5Q2/6K1/8/8/8/8/8 w - - 0 1', ['f7f6'], null],
    ['7k/8/6K1/5Q2/8/8/8/8 w - - 0 1', ['f5f7'], 'stalemate'],
    ['7k/8/6K1/8/8/8/8/6b1 w - - 0 1', [], 'insufficient material'],
    ['7k/8/6K1/8/8/8/8/6R1 w - - 99 80', ['g1g2'], 'fifty moves'],
    [INITIAL_FEN, ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1'], null],
    [INITIAL_FEN, ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8'], 'threefold repetition'],
  ];
  for (const [fen, moves, want] of cases) {
    const g = new Game(fen);
    for (const m of moves) assert.ok(g.play(m), `${fen}: ${m}`);
    assert.equal(g.result(), want, `${fen} ${moves.join(' ')}`);
  }
});

test('the move list numbers the moves, also from a position with Black to move', () => {
  const g = new Game();
  for (const m of ['e2e4', 'e7e5', 'g1f3']) g.play(m);
  assert.equal(g.moveText(), '1. e4 e5 2. Nf3');
  const b = new Game('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1');
  b.play('e7e5');
  b.play('g1f3');
  assert.equal(b.moveText(), '1... e5 2. Nf3');
});

test('a line of moves is numbered as a player reads it, from the position\'s move number and side', () => {
  const cases = [
    [['Nf3', 'Nc6', 'Bb5'], 12, 'white', '12. Nf3 Nc6 13. Bb5'],
    [['Nc6', 'Bb5', 'a6'], 12, 'black', '12... Nc6 13. Bb5 a6'],
    [['e4'], 1, 'white', '1. e4'],
    [['Ra8#'], 40, 'black', '40... Ra8#'],
    [[], 7, 'white', ''],
  ];
  for (const [sans, n, turn, want] of cases) assert.equal(numberedLine(sans, n, turn), want);
});
