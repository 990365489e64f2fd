// The engine's options as the page reads its listing and sets them for each
// kind of search: only options the engine lists, only values that change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EngineOptions } from '../../page/engine-options.js';

const listing = [
  'id name Quillfeint 3.7.1',
  'option name Hash type spin default 32 min 1 max 8192',
  'option name Threads type spin default 1 min 1 max 256',
  'option name MultiPV type spin default 1 min 1 max 256',
  'option name Skill Level type spin default 20 min 0 max 20',
  'option name UCI_Chess960 type check default false',
  'option name UCI_AnalyseMode type check default false',
  'option name UCI_ShowWDL type check default false',
  'option name UCI_LimitStrength type check default false',
  'option name UCI_Elo type spin default 1500 min 1500 max 2150',
  'option name SyzygyPath type string default <empty>',
  'uciok',
];
const engine = (lines) => {
  const o = new EngineOptions();
  for (const l of lines) o.read(l);
  return o;
};
const settings = { threads: '4', hash: '64', chess960: false, multipv: '3', strength: '' };

test('the strengths offered: steps of the Elo range, else the skill levels, else none', () => {
  const noElo = listing.filter((l) => !/UCI_Elo|UCI_LimitStrength/.test(l));
  const cases = [
    [listing, [['Elo 1500', 'elo 1500'], ['Elo 1700', 'elo 1700'], ['Elo 1900', 'elo 1900'], ['Elo 2100', 'elo 2100']]],
    // This engine's levels: the ladder they were calibrated on, from a beginner's 400 up (full strength is the
    // page's own first entry).
    [listing.map((l) => l.replace('min 1500 max 2150', 'min 400 max 2150')),
     [400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000].map((e) => [`Elo ${e}`, `elo ${e}`])],
    [noElo, [0, 2, 4, 6, 8, 10, 12, 14, 16, 18].map((k) => [`level ${k}`, `skill ${k}`])],
    [noElo.filter((l) => !/Skill Level/.test(l)), []],
  ];
  for (const [lines, want] of cases) assert.deepEqual(engine(lines).strengths(), want);
});

test('a strength setting as options: an Elo, a skill level, or full strength', () => {
  const cases = [
    ['elo 1900', { UCI_LimitStrength: true, UCI_Elo: '1900', 'Skill Level': 20 }],
    ['skill 4', { UCI_LimitStrength: false, 'Skill Level': '4' }],
    ['', { UCI_LimitStrength: false, 'Skill Level': 20 }],
  ];
  for (const [setting, want] of cases) assert.deepEqual(engine(listing).strength(setting), want, setting);
  assert.deepEqual(engine(listing.filter((l) => !/UCI_LimitStrength/.test(l))).strength('skill 4'), { 'Skill Level': '4' });
});

test('each search sends what changed since the last, in order, and nothing the engine lacks', () => {
  const o = engine(listing);
  const steps = [
    ['analyse', settings, ['setoption name Threads value 4', 'setoption name Hash value 64',
      'setoption name UCI_Chess960 value false', 'setoption name MultiPV value 3', 'setoption name UCI_AnalyseMode value true',
      'setoption name UCI_ShowWDL value true', 'setoption name UCI_LimitStrength value false', 'setoption name Skill Level value 20']],
    ['analyse', settings, []],
    ['review', settings, ['setoption name MultiPV value 1']],
    ['play', { ...settings, strength: 'elo 1700' }, ['setoption name UCI_AnalyseMode value false',
      'setoption name UCI_LimitStrength value true', 'setoption name UCI_Elo value 1700']],
    ['play', { ...settings, chess960: true, strength: 'skill 6' }, ['setoption name UCI_Chess960 value true',
      'setoption name UCI_LimitStrength value false', 'setoption name Skill Level value 6']],
    // The tables' folders once there are any, and again when they change.
    ['play', { ...settings, chess960: true, strength: 'skill 6', syzygy: '/page/syzygy' },
      ['setoption name SyzygyPath value /page/syzygy']],
    ['play', { ...settings, chess960: true, strength: 'skill 6', syzygy: '/page/syzygy' }, []],
    ['play', { ...settings, chess960: true, strength: 'skill 6', syzygy: '/page/syzygy:/page/own' },
      ['setoption name SyzygyPath value /page/syzygy:/page/own']],
  ];
  for (const [kind, s, want] of steps) assert.deepEqual(o.forSearch(kind, s), want, kind);
  // An engine that lists few options gets only those.
  const bare = engine(['option name Hash type spin default 16 min 1 max 1024', 'option name MultiPV type spin default 1 min 1 max 500']);
  assert.deepEqual(bare.forSearch('analyse', settings), ['setoption name Hash value 64', 'setoption name MultiPV value 3']);
});

test('the learned evaluation where the page wants it: analysis, review, a game at full strength, never a limited one', () => {
  const o = engine([...listing.slice(0, -1), 'option name Use NNUE type check default false', 'uciok']);
  const on = { ...settings, network: true };
  const cases = [
    ['analyse', on, 'network'], ['review', on, 'network'], ['play', { ...on, strength: 'max' }, 'network'],
    ['play', { ...on, strength: 'elo 1700' }, 'hand-written'], ['play', { ...on, strength: 'skill 4' }, 'hand-written'],
    ['analyse', settings, 'hand-written'],
  ];
  for (const [kind, s, want] of cases) assert.equal(o.evaluation(kind, s), want, `${kind} ${s.strength}`);
  assert.ok(o.forSearch('analyse', on).includes('setoption name Use NNUE value true'));
  assert.ok(o.forSearch('play', { ...on, strength: 'elo 1700' }).includes('setoption name Use NNUE value false'));
  // An engine without the option: never sent, never said.
  assert.equal(engine(listing).evaluation('analyse', on), 'hand-written');
  assert.ok(!engine(listing).forSearch('analyse', on).some((l) => /NNUE/.test(l)));
});
