// The engine driven by the node-uci client library, as a Node.js program
// would: identity and options from the handshake, "Hash" set and listed
// back, "go" on the clock in set positions, MultiPV and searchmoves,
// pondering ended by "ponderhit" and by "stop", and an infinite search ended
// by "stop".
//   NODE_PATH=<dir with node_modules/node-uci> node tests/clients/node_uci.js path/to/quillfeint
'use strict'
const { test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const path = require('node:path')
const { Engine } = require('node-uci')

const engine = new Engine(path.resolve(process.argv[2] || 'build/quillfeint'))
before(() => engine.init())
after(() => engine.quit())

test('the handshake gives the id and the options', () => {
  assert.equal(engine.id.name, 'Quillfeint 3.7.1')
  assert.ok(engine.id.author)
  assert.deepEqual(Object.fromEntries(engine.options), {
    Hash: { type: 'spin', default: 32, min: 1, max: 8192 },
    Threads: { type: 'spin', default: 1, min: 1, max: 256 },
    Verbose: { type: 'check', default: true },
    AutoClearHash: { type: 'check', default: false },
    TimeBuffer: { type: 'spin', default: 100, min: 0, max: 5000 },
    Ponder: { type: 'check', default: false },
    MultiPV: { type: 'spin', default: 1, min: 1, max: 256 },
    'Skill Level': { type: 'spin', default: 20, min: 0, max: 20 },
    'Clear Hash': { type: 'button' },
    UCI_Chess960: { type: 'check', default: false },
    UCI_AnalyseMode: { type: 'check', default: false },
    SyzygyPath: { type: 'string', default: '<empty>' },
    SyzygyProbeDepth: { type: 'spin', default: 1, min: 1, max: 100 },
    Syzygy50MoveRule: { type: 'check', default: true },
    SyzygyProbeLimit: { type: 'spin', default: 7, min: 0, max: 7 },
    UCI_ShowWDL: { type: 'check', default: false },
    UCI_LimitStrength: { type: 'check', default: false },
    UCI_Elo: { type: 'spin', default: 1500, min: 1500, max: 2300 },
  })
})

test('Hash is set, and "uci" lists the new value', async () => {
  await engine.setoption('Hash', 16)
  engine.write('uci')
  const lines = await engine.getBufferUntil(line => line === 'uciok')
  const want = 'option name Hash type spin default 16 min 1 max 8192'
  assert.ok(lines.includes(want), lines.join('\n'))
})

// Positions with one winning move: the reply must be that move, found as a mate.
const mates = [
  {
    name: 'from the start position',
    fen: 'startpos',
    moves: ['e2e4', 'e7e5', 'd1h5', 'b8c6', 'f1c4', 'g8f6'],
    best: 'h5f7',
  },
  { name: 'from a FEN, Black to move', fen: '1r4k1/8/8/8/8/8/5PPP/6K1 b - - 0 1', moves: [], best: 'b8b1' },
]
for (const { name, fen, moves, best } of mates) {
  test(`go with clocks ${name}`, async () => {
    await engine.ucinewgame()
    await engine.position(fen, moves)
    const result = await engine.go({ wtime: 2000, btime: 2000, winc: 20, binc: 20 })
    assert.equal(result.bestmove, best)
    const last = result.info.filter(i => i.score).pop()
    assert.deepEqual(last.score, { unit: 'mate', value: 1 })
  })
}

test('MultiPV 3: three lines per depth with different first moves, best first', async () => {
  await engine.setoption('MultiPV', 3)
  await engine.position('startpos', ['e2e4'])
  const result = await engine.go({ depth: 5 })
  await engine.setoption('MultiPV', 1)
  const last = result.info.filter(i => i.multipv && i.depth === 5)
  assert.deepEqual(last.map(i => i.multipv), [1, 2, 3])
  assert.equal(new Set(last.map(i => i.pv.split(' ')[0])).size, 3)
  for (let k = 1; k < 3; k++) assert.ok(last[k].score.value <= last[k - 1].score.value)
  assert.equal(result.bestmove, last[0].pv.split(' ')[0])
})

test('searchmoves: the reply is one of the listed moves', async () => {
  await engine.position('startpos', [])
  const result = await engine.go({ depth: 6, searchmoves: ['a2a3', 'h2h3'] })
  assert.ok(['a2a3', 'h2h3'].includes(result.bestmove), result.bestmove)
  for (const i of result.info.filter(i => i.pv)) assert.ok(/^(a2a3|h2h3)/.test(i.pv), i.pv)
})

test('go ponder waits for ponderhit, then answers with a ponder move', async () => {
  await engine.setoption('Ponder', true)
  await engine.position('startpos', ['e2e4', 'e7e5'])
  let answered = false
  const pending = engine.go({ ponder: true, wtime: 3000, btime: 3000 }).then(r => {
    answered = true
    return r
  })
  await new Promise(resolve => setTimeout(resolve, 400))
  assert.equal(answered, false, 'bestmove before the ponderhit')
  // Written as it is: the library's ponderhit() waits for a "readyok" and
  // looks only at the last line of each piece of output it reads, so on a
  // busy machine a "readyok" that comes with the search's lines is missed.
  engine.write('ponderhit')
  const result = await pending
  assert.match(result.bestmove, /^[a-h][1-8][a-h][1-8]$/)
  assert.match(result.ponder, /^[a-h][1-8][a-h][1-8]$/)
  await engine.setoption('Ponder', false)
})

test('go ponder ended by "stop"', async () => {
  await engine.position('startpos', ['d2d4'])
  engine.goInfinite({ ponder: true, wtime: 3000, btime: 3000 })
  await new Promise(resolve => setTimeout(resolve, 200))
  const result = await engine.stop()
  assert.match(result.bestmove, /^[a-h][1-8][a-h][1-8]$/)
  await engine.isready()
})

test('an infinite search ends with "stop" and a legal move', async () => {
  await engine.position('startpos', [])
  const infos = []
  engine.goInfinite({}).on('data', d => infos.push(d))
  await new Promise(resolve => setTimeout(resolve, 300))
  const result = await engine.stop()
  const legal = ['b1a3', 'b1c3', 'g1f3', 'g1h3']
  for (const f of 'abcdefgh') legal.push(`${f}2${f}3`, `${f}2${f}4`)
  assert.ok(legal.includes(result.bestmove), result.bestmove)
  assert.ok(infos.some(i => i.depth >= 1 && i.pv), 'no info line with a depth and a pv')
  await engine.isready()
})
