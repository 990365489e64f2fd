// The clocks of a game against the engine: each side's time left, the
// increment added after each of its moves, and the side whose clock runs.
// now() gives milliseconds (performance.now by default), so a test can
// drive time itself.
export class Clock {
  // base and increment in milliseconds.
  constructor(base, increment, now = () => performance.now()) {
    this.left = { white: base, black: base };
    this.increment = increment;
    this.now = now;
    this.running = null;  // the side whose time runs, or null
    this.since = 0;
  }

  // Time left for side now, in milliseconds (never below 0).
  remaining(side) {
    const t = this.left[side] - (this.running == side ? this.now() - this.since : 0);
    return Math.max(0, t);
  }

  // The side that has no time left, or null.
  flagged() {
    for (const side of ['white', 'black']) if (this.remaining(side) <= 0) return side;
    return null;
  }

  // Starts side's clock (its turn begins).
  start(side) {
    this.stop();
    this.running = side;
    this.since = this.now();
  }

  // The side to move has moved: its time is charged, its increment added.
  // The other side's clock starts.
  moved(side) {
    if (this.running == side) {
      this.left[side] = this.remaining(side) + this.increment;
      this.running = null;
    }
    this.start(side == 'white' ? 'black' : 'white');
  }

  stop() {
    if (this.running) this.left[this.running] = this.remaining(this.running);
    this.running = null;
  }

  // The clocks as UCI "go" parameters.
  goParams() {
    const r = (s) => Math.round(this.remaining(s));
    return `wtime ${r('white')} btime ${r('black')} winc ${this.increment} binc ${this.increment}`;
  }
}

// A clock as people read it: "4:59", "0:09.5" under ten seconds.
export function formatClock(ms) {
  const t = Math.max(0, ms);
  const m = Math.floor(t / 60000), s = (t % 60000) / 1000;
  return t < 10000 ? `${m}:${s.toFixed(1).padStart(4, '0')}` : `${m}:${String(Math.floor(s)).padStart(2, '0')}`;
}

// "3+2": 3 minutes and 2 seconds a move, in milliseconds; null for others.
export function parseTimeControl(text) {
  const m = /^(\d+)\+(\d+)$/.exec(String(text));
  return m ? { base: Number(m[1]) * 60000, increment: Number(m[2]) * 1000 } : null;
}
