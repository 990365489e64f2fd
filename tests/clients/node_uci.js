// The engine driven by the node-uci client library, as a Node.js program
// would: identity and options from the handshake (the options those of the
// README's table), "Hash" set and listed back, "go" on the clock in set
// positions, MultiPV and searchmoves, pondering ended by "ponderhit" and by
// "stop", and an infinite search ended by "stop".
//   NODE_PATH=<dir with node_modules/node-uci> node tests/clients/node_uci.js path/to/quillfeint
'use strict'
const { test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const path = require('node:path')
const { Engine } = require('node-uci')

const engine = new Engine(path.resolve(process.argv[2] || 'build/quillfeint'))
before(() => engine.init())
after(() => engine.quit())

// The options as the README's table of options states them: a row
// "| `Name` | type [min..max] | default | meaning |" each.
function readmeOptions() {
  const text = fs.readFileSync(path.join(__dirname, '..', '..', 'README.md'), 'utf8')
  const row = /^\| `([^`]+)` \| (spin|check|button|string|combo)(?: (-?\d+)\.\.(-?\d+))? \|([^|]*)\|/
  const options = {}
  for (const line of text.split('\n')) {
    const m = row.exec(line)
    if (!m) continue
    const [, name, type, min, max, written] = m
    const value = written.trim().replace(/`/g, '')
    const option = { type }
    if (type === 'spin') Object.assign(option, { default: Number(value), min: Number(min), max: Number(max) })
    else if (type === 'check') option.default = value === 'true'
    else if (type !== 'button') option.default = value
    options[name] = option
  }
  return options
}

// Every option the engine lists, read by the library, is the one the README
// documents, with its type, range and default, and there is no other.
test('the handshake gives the id and the options', () => {
  assert.equal(engine.id.name, 'Quillfeint 3.7.1')
  assert.ok(engine.id.author)
  const documented = readmeOptions()
  for (const name of ['Hash', 'Threads', 'Ponder', 'MultiPV', 'Clear Hash', 'UCI_Chess960'])
    assert.ok(name in documented, `the README's table has no ${name}: is its row format read right?`)
  assert.deepEqual(Object.fromEntries(engine.options), documented)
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
