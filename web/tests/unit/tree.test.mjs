// The game as a tree: a move from an earlier position starts a variation
// that is kept, a move tried before is followed again, take back removes
// the move with what followed it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Game } from '../../page/game.js';

const play = (g, ...ms) => { for (const m of ms) assert.ok(g.play(m), m); };

test('a move from an earlier position is a variation; the list writes it after the move it replaces', () => {
  const g = new Game();
  play(g, 'e2e4', 'e7e5', 'g1f3');
  g.back();
  g.back();
  play(g, 'c7c5', 'g1f3');
  assert.equal(g.moveText(), '1. e4 e5 (1... c5 2. Nf3) 2. Nf3');
  // The main line is still the first one, and the current line the variation.
  assert.deepEqual(g.mainline().slice(1).map((n) => n.san), ['e4', 'e5', 'Nf3']);
  assert.deepEqual(g.sans, ['e4', 'c5', 'Nf3']);
  assert.equal(g.uciPosition(), 'position startpos moves e2e4 c7c5 g1f3');
  // Any node's position, without moving the cursor: the review asks so.
  const [, e4, e5, nf3] = g.mainline();
  const cases = [[g.root, 'position startpos'], [e4, 'position startpos moves e2e4'],
                 [nf3, 'position startpos moves e2e4 e7e5 g1f3'], [g.node, 'position startpos moves e2e4 c7c5 g1f3']];
  for (const [node, want] of cases) assert.equal(g.uciPosition(node), want, node.san);
  assert.equal(g.node.san, 'Nf3');
  assert.equal(g.node.parent.san, 'c5', 'the cursor stays on the variation');
  assert.ok(e5);
  // Playing a move already in the tree follows it rather than adding one.
  g.toStart();
  play(g, 'e2e4', 'c7c5');
  assert.equal(g.root.children[0].children.length, 2);
  g.toStart();
  play(g, 'd2d4');
  assert.equal(g.moveText(), '1. e4 (1. d4) 1... e5 (1... c5 2. Nf3) 2. Nf3');
});

test('stepping: back, forward along the first move, start and end', () => {
  const g = new Game();
  play(g, 'e2e4', 'e7e5', 'g1f3');
  g.toStart();
  assert.equal(g.ply, 0);
  g.forward();
  g.forward();
  assert.deepEqual(g.sans, ['e4', 'e5']);
  g.toEnd();
  assert.equal(g.ply, 3);
  g.back();
  assert.equal(g.node.san, 'e5');
  // The line through the current move runs on to the end of its line.
  assert.deepEqual(g.line().slice(1).map((n) => n.san), ['e4', 'e5', 'Nf3']);
});

test('take back removes the move and what followed it, variations elsewhere stay', () => {
  const g = new Game();
  play(g, 'e2e4', 'e7e5', 'g1f3');
  g.back();
  g.back();
  play(g, 'c7c5', 'g1f3');
  assert.equal(g.undo(2), 2);
  assert.equal(g.moveText(), '1. e4 e5 2. Nf3');
  assert.equal(g.node.san, 'e4');
  g.toEnd();
  assert.equal(g.undo(9), 3);
  assert.equal(g.moveText(), '');
});

test('a variation of a white move after a black one is numbered, and marks follow the move', () => {
  const g = new Game();
  play(g, 'e2e4', 'e7e5', 'g1f3', 'b8c6');
  g.back();
  g.back();
  play(g, 'f2f4');
  g.root.children[0].children[0].nags = [2];
  assert.equal(g.moveText(), '1. e4 e5? 2. Nf3 (2. f4) 2... Nc6');
});
