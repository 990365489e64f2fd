// Reading the engine's info lines and showing their scores.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseInfo, whiteScore, whiteEval, formatScore, whiteShare, scoreCp, parseTablebase,
         tablebaseResult, formatCount, lineOrder } from '../../page/uci-info.js';
import { materialName } from '../../page/tables.js';
import { Game } from '../../page/game.js';
import { gameFromPgn } from '../../page/pgn.js';

test('info lines as the engine writes them', () => {
  const cases = [
    ['info score cp 94 depth 11 nodes 84891 time 56 pv c5d5 d1d5 e6d5',
     { score: { cp: 94 }, depth: 11, nodes: 84891, time: 56, pv: ['c5d5', 'd1d5', 'e6d5'] }],
    ['info score cp -14 depth 4 nodes 610 time 39 pv b8c6', { score: { cp: -14 }, depth: 4, nodes: 610, time: 39, pv: ['b8c6'] }],
    ['info score mate -2 depth 6 nodes 900 time 3 pv', { score: { mate: -2 }, depth: 6, nodes: 900, time: 3, pv: [] }],
    ['info score mate 1 depth 3 nodes 21 time 0 pv a1a8', { score: { mate: 1 }, depth: 3, nodes: 21, time: 0, pv: ['a1a8'] }],
    // The analysis mode's fields: line number, win/draw/loss, a bound.
    ['info depth 8 seldepth 17 multipv 2 score cp -11 wdl 321 324 355 nodes 27978 nps 1398900 hashfull 1 time 20 pv b8c6',
     { depth: 8, seldepth: 17, multipv: 2, score: { cp: -11 }, wdl: [321, 324, 355], nodes: 27978, nps: 1398900,
       time: 20, pv: ['b8c6'] }],
    ['info depth 12 seldepth 20 multipv 1 score cp 40 lowerbound nodes 9 nps 9 time 1 pv e2e4',
     { depth: 12, seldepth: 20, multipv: 1, score: { cp: 40 }, bound: 'lowerbound', nodes: 9, nps: 9, time: 1, pv: ['e2e4'] }],
  ];
  for (const [line, want] of cases) assert.deepEqual(parseInfo(line), want, line);
});

test('lines without a score are not analysis', () => {
  for (const line of ['info depth 5', 'info string hello', 'bestmove e2e4', 'info score cp x depth 3', 'readyok', ''])
    assert.equal(parseInfo(line), null, line);
});

test('scores turn to White\'s view and read as a person expects', () => {
  const cases = [
    [{ cp: 31 }, 'white', '+0.31'],
    [{ cp: 31 }, 'black', '-0.31'],
    [{ cp: 0 }, 'black', '0.00'],
    [{ mate: 3 }, 'black', '#-3'],
    [{ mate: -2 }, 'black', '#2'],
    [{ cp: 29870 }, 'white', '1-0 TB'],
    [{ cp: 29743 }, 'black', '0-1 TB'],
    [{ cp: -29800 }, 'black', '1-0 TB'],
    [{ cp: 29742 }, 'white', '+297.42'],
  ];
  for (const [score, turn, shown] of cases) assert.equal(formatScore(whiteScore(score, turn)), shown);
  assert.equal(whiteShare(0), 0.5);
  assert.ok(whiteShare(300) > 0.7 && whiteShare(-300) < 0.3 && whiteShare(10000) > 0.99);
});

test('"mate 0" (the side to move is mated) counts for the side that mated', () => {
  assert.equal(scoreCp(whiteScore({ mate: 0 }, 'black')), 10000);
  assert.equal(scoreCp(whiteScore({ mate: 0 }, 'white')), -10000);
  assert.equal(scoreCp(whiteScore({ mate: 2 }, 'black')), -10000);
});

test('the evaluation kept of an info line: White\'s score, the depth, White\'s win/draw/loss when given', () => {
  const cases = [
    ['info depth 9 score cp 31 wdl 400 350 250 nodes 1 time 1 pv e2e4', 'white', { cp: 31, depth: 9, wdl: [400, 350, 250] }],
    ['info depth 9 score cp 31 wdl 400 350 250 nodes 1 time 1 pv e7e5', 'black', { cp: -31, depth: 9, wdl: [250, 350, 400] }],
    ['info score mate 2 depth 5 nodes 1 time 1 pv a1a8', 'black', { mate: -2, depth: 5 }],
    ['info score mate 0 depth 0 nodes 1 time 1 pv', 'black', { mate: 0, mated: 'black', depth: 0 }],
  ];
  for (const [line, turn, want] of cases) assert.deepEqual(whiteEval(parseInfo(line), turn), want, line);
});

test('"mate 0" from the engine and "#0" from a PGN say the same: who is mated', () => {
  const g = gameFromPgn('1. f3 e5 2. g4 Qh4# { [%eval #0] } 0-1');
  const mated = g.mainline().at(-1).eval;
  assert.deepEqual(mated, { mate: 0, mated: 'white' });
  assert.deepEqual(mated, whiteScore({ mate: 0 }, 'white'));
  assert.equal(scoreCp(mated), -10000);
});

test('the tables\' answers to "probe", and the result a line shows from them', () => {
  const lines = [
    ['tablebase: win dtz 23', { move: null, dist: 23 }],
    ['tablebase: draw', { move: null, dist: 0 }],
    ['tablebase: none', { move: null, dist: null }],
    ['tablebase: b1c2 win dtz 1', { move: 'b1c2', dist: 1 }],
    ['tablebase: d1c1 loss dtz -10', { move: 'd1c1', dist: -10 }],
    ['tablebase: e7e8q cursed win dtz 105', { move: 'e7e8q', dist: 105 }],
    ['tablebase: a1a2 blessed loss dtz -110', { move: 'a1a2', dist: -110 }],
    ['tablebase: e2e4 none', { move: 'e2e4', dist: null }],
    ['tablebase: d1e2 draw', { move: 'd1e2', dist: 0 }],
  ];
  for (const [line, want] of lines) assert.deepEqual(parseTablebase(line), want, line);
  for (const line of ['tablebase:', 'tablebase: win', 'tablebase: e2e4 win dtz x', 'info string tablebase: draw', ''])
    assert.equal(parseTablebase(line), null, line);
  const results = [
    [23, 'white', { result: '1-0 TB', dtz: 23 }],
    [23, 'black', { result: '0-1 TB', dtz: 23 }],
    [-10, 'white', { result: '0-1 TB', dtz: 10 }],
    [0, 'black', { result: '½-½ TB', dtz: null }],
    [105, 'white', { result: '½-½ TB', dtz: 105 }],
    [null, 'white', null],
  ];
  for (const [dist, turn, want] of results) assert.deepEqual(tablebaseResult(dist, turn), want, `${dist} ${turn}`);
});

test('counts of nodes in k and M', () => {
  const cases = [[0, '0'], [950, '950'], [999, '999'], [1000, '1k'], [81234, '81.2k'], [812345, '812k'],
                 [999499, '999k'], [999500, '1M'], [16660578, '16.7M'], [166605780, '167M'], [1234567890, '1235M']];
  for (const [n, want] of cases) assert.equal(formatCount(n), want, String(n));
});

test('lines in the order shown: the mover\'s mates, then the tables\' wins fastest first, then the engine\'s order', () => {
  const win = { cp: 29800 }, lost = { cp: -29800 };
  const cases = [
    // [turn, lines as { score, tbDist }, order]
    ['white', [[win, 41], [win, 43], [win, 39]], [2, 0, 1]],                  // DTZ 39, 41, 43
    ['black', [[lost, 12], [lost, 3], [{ cp: 0 }, 0]], [1, 0, 2]],            // Black wins: its view's distance
    ['white', [[win, 5], [{ mate: 3 }, null], [{ mate: 1 }, null]], [2, 1, 0]],  // mates first, shortest first
    ['white', [[win, 120], [win, 60], [{ cp: 0 }, 0]], [1, 0, 2]],            // 120 plies: the fifty-move rule draws it
    ['white', [[{ cp: 30 }, null], [{ cp: 10 }, null], [{ mate: -2 }, null]], [0, 1, 2]],  // no tables: as the engine ranks
  ];
  for (const [turn, lines, order] of cases)
    assert.deepEqual(lineOrder(lines.map(([score, tbDist]) => ({ score, tbDist, turn }))), order, JSON.stringify(lines));
  assert.deepEqual(lineOrder([{ score: { cp: 5 }, turn: 'white' }, undefined]), [0, 1]);
});

test('a position\'s table name as Syzygy writes it, the side with more first', () => {
  const names = new Set(['KRvKN.rtbw', 'KRvKN.rtbz', 'KQvKR.rtbw', 'KPvK.rtbz']);
  const cases = [
    ['8/8/8/3k4/8/3n4/8/KR6 w - - 0 1', 'KRvKN'],
    ['8/8/8/3K4/8/3N4/8/kr6 b - - 0 1', 'KRvKN'],   // Black has the rook
    ['8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1', 'KQvKR'],
    ['8/4k3/8/8/8/8/4P3/4K3 w - - 0 1', 'KPvK'],
    ['8/4k3/8/8/8/8/3PP3/4K3 w - - 0 1', null],      // no such table here
  ];
  for (const [fen, name] of cases) assert.equal(materialName(new Game(fen).pos, names), name, fen);
});

