// The Chess960 perft table of tests/fixtures/chess960_perft.txt recomputed by
// an independent rules library, chessops from npm: every count the engine's
// tests hold it to must be chessops' count too.
//   NODE_PATH=<dir with node_modules/chessops> node tests/clients/chess960_perft.mjs [table]
import { test } from 'node:test'
import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath, pathToFileURL } from 'node:url'

// NODE_PATH does not reach ES modules: load the package's files from it.
const modules = (process.env.NODE_PATH || 'node_modules').split(path.delimiter)[0]
const lib = (file) => import(pathToFileURL(path.join(modules, 'chessops', 'dist', 'esm', file)).href)
const { Chess } = await lib('chess.js')
const { parseFen } = await lib('fen.js')
const { perft } = await lib('debug.js')

const here = path.dirname(fileURLToPath(import.meta.url))
const table = process.argv[2] || path.join(here, '..', 'fixtures', 'chess960_perft.txt')
const lines = fs.readFileSync(table, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'))

test('the table has positions', () => assert.ok(lines.length > 0))

for (const line of lines) {
  const [fen, depth, count] = line.split(';').map((s) => s.trim())
  test(`${fen} depth ${depth}`, () => {
    const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap()
    assert.equal(perft(pos, Number(depth)), Number(count))
  })
}
