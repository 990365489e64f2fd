// Speed with the input poll running: the same "go depth" searches through a
// UCI session (where the engine polls its input every 1024 nodes, unlike
// bench) for each program named, taking turns, as the last info line of each
// search reports nodes and time. A program ending in .js runs under node.
//   node web/bench/uci-nps.mjs rounds program...
//   node web/bench/uci-nps.mjs 3 build/quillfeint build-web/quillfeint.js
import { spawn } from 'node:child_process';

const rounds = Number(process.argv[2] || 3);
const programs = process.argv.slice(3);
const searches = [
  ['position startpos', 15],
  ['position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1', 11],
  ['position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1', 20],
];

// One session: every search in turn, each after the bestmove of the one before.
function session(program) {
  return new Promise((ok, fail) => {
    const js = program.endsWith('.js');
    const p = spawn(js ? process.execPath : program, js ? [program] : []);
    let buf = '', i = 0, nodes = 0, ms = 0, last = null;
    const next = () => {
      if (i == searches.length) return p.stdin.end('quit\n');
      const [position, depth] = searches[i++];
      p.stdin.write(`ucinewgame\n${position}\ngo depth ${depth}\n`);
    };
    p.stdout.on('data', (d) => {
      buf += d;
      for (let k; (k = buf.indexOf('\n')) >= 0; buf = buf.slice(k + 1)) {
        const line = buf.slice(0, k);
        const m = / nodes (\d+) time (\d+)/.exec(line);
        if (m) last = [Number(m[1]), Number(m[2])];
        if (line.startsWith('bestmove') && last) {
          nodes += last[0];
          ms += last[1];
          next();
        }
      }
    });
    p.on('error', fail);
    p.on('exit', () => ok({ nodes, ms }));
    next();
  });
}

const speeds = new Map(programs.map((p) => [p, []]));
for (let r = 0; r < rounds; r++) {
  for (const program of programs) {
    const t = await session(program);
    const nps = (t.nodes / t.ms) * 1000;
    speeds.get(program).push(nps);
    console.log(`round ${r + 1} ${program} ${t.nodes} nodes ${t.ms} ms ${Math.round(nps)} nps`);
  }
}
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
for (const [program, a] of speeds)
  console.log(`${program} best ${Math.round(Math.max(...a))} nps, median ${Math.round(median(a))} nps`);
