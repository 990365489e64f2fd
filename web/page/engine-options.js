// The engine's options as its "uci" listing gives them, and the "setoption"
// lines that set what a search wants: only for options the engine has, and
// only when a value changes.
export class EngineOptions {
  constructor() {
    this.listed = new Map();  // name -> the rest of its "option" line
    this.sent = new Map();    // name -> the value last sent
  }

  // Takes an "option name <name> type ..." line of the listing; any other
  // line is left alone.
  read(line) {
    const opt = /^option name (.+?) type (.*)$/.exec(line);
    if (opt) this.listed.set(opt[1], opt[2]);
  }

  has(name) { return this.listed.has(name); }

  // The setoption lines that give the engine wanted ({ name: value }): the
  // values it has already are not sent again.
  lines(wanted) {
    const out = [];
    for (const [name, value] of Object.entries(wanted)) {
      if (!this.listed.has(name) || this.sent.get(name) === String(value)) continue;
      this.sent.set(name, String(value));
      out.push(`setoption name ${name} value ${value}`);
    }
    return out;
  }

  // The strengths the engine offers, as [label, value] pairs: steps of its
  // Elo range if it has one, else its skill levels (none: full strength only).
  strengths() {
    const out = [];
    const elo = /min (\d+) max (\d+)/.exec(this.listed.get('UCI_Elo') || '');
    if (elo && this.has('UCI_LimitStrength')) {
      const lo = Number(elo[1]), hi = Number(elo[2]);
      for (let e = Math.ceil(lo / 100) * 100; e < hi; e += 200) out.push([`Elo ${e}`, `elo ${e}`]);
    } else if (this.has('Skill Level')) {
      for (const k of [0, 2, 4, 6, 8, 10, 12, 14, 16, 18]) out.push([`level ${k}`, `skill ${k}`]);
    }
    return out;
  }

  // The options of a strength value ("elo 1800", "skill 4", anything else
  // full strength).
  strength(setting) {
    const [kind, value] = setting.split(' ');
    const out = {};
    if (this.has('UCI_LimitStrength')) out.UCI_LimitStrength = kind == 'elo';
    if (kind == 'elo') out.UCI_Elo = value;
    out['Skill Level'] = kind == 'skill' ? value : 20;
    return out;
  }

  // The setoption lines a search of a kind needs: a game's move ('play', at
  // the chosen strength), the analysis board ('analyse', with its lines) or
  // a review's ('review', one line); settings { threads, hash, chess960,
  // multipv, strength } as the page's controls have them, syzygy, the
  // folders of the endgame tables ('' for none), and network, whether the
  // learned evaluation is wanted where it plays (analysis, a review, a game
  // at full strength; the strengths below are measured without it).
  forSearch(kind, settings) {
    const common = { Threads: settings.threads, Hash: settings.hash, UCI_Chess960: settings.chess960,
                     ...(settings.syzygy ? { SyzygyPath: settings.syzygy } : {}) };
    const network = this.has('Use NNUE') ? { 'Use NNUE': this.evaluation(kind, settings) == 'network' } : {};
    if (kind == 'play') {
      return this.lines({ ...common, ...network, MultiPV: 1, UCI_AnalyseMode: false,
                          ...this.strength(settings.strength) });
    }
    return this.lines({ ...common, ...network, MultiPV: kind == 'review' ? 1 : settings.multipv, UCI_AnalyseMode: true,
                        UCI_ShowWDL: true, UCI_LimitStrength: false, 'Skill Level': 20 });
  }

  // Which evaluation a search of kind at settings uses: 'network' or
  // 'hand-written' (no network in the engine or wanted, or a game at a
  // limited strength).
  evaluation(kind, settings) {
    if (!this.has('Use NNUE') || !settings.network) return 'hand-written';
    const [level] = String(settings.strength || '').split(' ');
    return kind == 'play' && (level == 'elo' || level == 'skill') ? 'hand-written' : 'network';
  }
}
