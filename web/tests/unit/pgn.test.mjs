// PGN in and out: headers, comments, variations, NAGs and evaluations read
// and written back; an illegal move named with its number.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameFromPgn, pgnFromGame, pathOf, nodeAt } from '../../page/pgn.js';
import { Game } from '../../page/game.js';

const PGN = `[Event "Club"]
[White "Ann"]
[Black "Bob"]
[Result "1-0"]

{A test.} 1. e4 {the king's pawn} e5 2. Nf3 $1 (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 {[%eval 0.31,12]}
3. Bb5 a6 $2 {[%eval #3]} 1-0`;

test('a game read keeps headers, comments, variations, NAGs and evaluations, and is written back', () => {
  const g = gameFromPgn(PGN);
  assert.ok(!(g instanceof Error), g.message);
  assert.equal(g.headers.get('White'), 'Ann');
  assert.equal(g.moveText(), '1. e4 e5 2. Nf3! (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 3. Bb5 a6?');
  const main = g.mainline();
  assert.equal(main[1].comment, "the king's pawn");
  assert.deepEqual(main[4].eval, { cp: 31, depth: 12 });
  assert.deepEqual(main[6].eval, { mate: 3 });
  const out = pgnFromGame(g);
  for (const part of ['[Event "Club"]', '[Result "1-0"]', '2. Nf3 $1 ( 2. f4 exf4 ( 2... d5 ) 3. Nf3 )',
                      '{ [%eval 0.31,12] }', 'a6 $2 { [%eval #3] }', '{ the king\'s pawn }', '1-0'])
    assert.ok(out.includes(part), `${part} in:\n${out}`);
  // Read again, the same game.
  assert.equal(gameFromPgn(out).moveText(), g.moveText());
});

test('a game from a position and a Chess960 game carry their FEN and variant', () => {
  const g = new Game('8/P6k/8/8/8/8/7K/8 w - - 0 1');
  g.play('a7a8q');
  const out = pgnFromGame(g);
  assert.match(out, /\[SetUp "1"\]\n\[FEN "8\/P6k\/8\/8\/8\/8\/7K\/8 w - - 0 1"\]/);
  assert.equal(gameFromPgn(out).fen(), '8/P6k/8/8/8/8/7K/8 w - - 0 1');
  const c = new Game('bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1', { chess960: true });
  const back = gameFromPgn(pgnFromGame(c));
  assert.equal(back.chess960, true);
});

test('a game that cannot be read says why, naming an illegal move and its number', () => {
  const cases = [
    ['1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Qxf7 1-0', 'PGN: move 4. Qxf7 is not legal in the position before it'],
    ['1. d4 d5 2. c4 Ke6', 'PGN: move 2... Ke6 is not legal in the position before it'],
    ['1. e4 (1. e5) e5', 'PGN: move 1. e5 is not legal in the position before it'],
    ['', 'PGN: no game found (no moves and no FEN header)'],
    ['[FEN "8/8/8 w - - 0 1"]\n\n*', /^PGN: FEN "8\/8\/8 w - - 0 1": the board part/],
  ];
  for (const [text, want] of cases) {
    const got = gameFromPgn(text);
    assert.ok(got instanceof Error, text);
    if (want instanceof RegExp) assert.match(got.message, want);
    else assert.equal(got.message, want);
  }
});

test('the place in the tree is found again from its path', () => {
  const g = gameFromPgn(PGN);
  g.goTo(g.mainline()[2].children[1].children[1]);  // 2... d5
  const path = pathOf(g);
  assert.deepEqual(path, [0, 0, 1, 1]);
  const again = gameFromPgn(pgnFromGame(g));
  assert.equal(nodeAt(again, path).san, 'd5');
  assert.equal(nodeAt(again, [0, 7, 7]).san, 'e4', 'a path longer than the tree stops where it ends');
});
