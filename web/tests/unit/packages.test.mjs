// The page's packages as `npm ci` installs them from package-lock.json:
// every one supports the node that runs the build (npm warns of each that
// does not), and every install script is approved or refused in package.json
// (npm warns of each it was not told about).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const lock = JSON.parse(readFileSync(join(web, 'package-lock.json'), 'utf8'));
const manifest = JSON.parse(readFileSync(join(web, 'package.json'), 'utf8'));

const parse = (v) => v.replace(/^v/, '').split('.').map((p) => (/^\d+$/.test(p) ? Number(p) : null));
const compare = (a, b) => {
  for (let i = 0; i < 3; i++) if ((a[i] ?? 0) != (b[i] ?? 0)) return (a[i] ?? 0) - (b[i] ?? 0);
  return 0;
};

// Whether version satisfies an engines range of the forms the registry's
// packages use: "*", "6.*", ">= 10.*", ">=18", "<20", "^14.17.0", joined by
// spaces (all of them) and "||" (any group).
function satisfies(version, range) {
  const v = parse(version);
  return range.split('||').some((group) => group.replace(/([<>=^~])\s+/g, '$1').trim().split(/\s+/).every((part) => {
    const m = /^(>=|<=|>|<|=|\^|~)?v?([\d*x.]+)$/.exec(part.trim());
    if (!m) throw new Error(`satisfies(): unknown range "${range}"`);
    const [, op = '=', text] = m;
    const fixed = text.split('.').filter((p) => /^\d+$/.test(p)).map(Number);
    if (!fixed.length) return true;  // "*"
    const c = compare(v, fixed);
    switch (op) {
      case '>=': return c >= 0;
      case '>': return c > 0;
      case '<=': return c <= 0;
      case '<': return c < 0;
      case '^': return c >= 0 && v[0] == fixed[0];
      case '~': return c >= 0 && v[0] == fixed[0] && (fixed.length < 2 || v[1] == fixed[1]);
      default: return fixed.every((p, i) => v[i] == p);  // "6.*", "20"
    }
  }));
}

test('the range reader on the forms it meets', () => {
  const cases = [
    ['20.20.2', '>=18', true], ['20.20.2', '>= 22', false], ['20.20.2', '>=22.12.0', false],
    ['20.20.2', '*', true], ['20.20.2', '6.* || 8.* || >= 10.*', true], ['9.1.0', '6.* || 8.* || >= 10.*', false],
    ['20.20.2', '^14.17.0 || >=16.0.0', true], ['15.0.0', '^14.17.0', false], ['20.20.2', '>=18 <21', true],
    ['22.0.0', '>=18 <21', false], ['20.20.2', '20', true], ['20.20.2', '~20.19', false],
  ];
  for (const [version, range, want] of cases) assert.equal(satisfies(version, range), want, `${version} in ${range}`);
});

test('every locked package supports this node', () => {
  const unsupported = Object.entries(lock.packages)
    .filter(([, p]) => p.engines?.node && !satisfies(process.versions.node, p.engines.node))
    .map(([name, p]) => `${name} wants node ${p.engines.node}`);
  assert.deepEqual(unsupported, [], `node ${process.versions.node}`);
});

test('every install script is approved or refused in package.json', () => {
  const allowed = manifest.allowScripts || {};
  const named = (path) => path.replace(/^.*node_modules\//, '');
  const unknown = Object.entries(lock.packages)
    .filter(([path, p]) => p.hasInstallScript && path && !(named(path) in allowed) &&
                           !(`${named(path)}@${p.version}` in allowed))
    .map(([path]) => named(path));
  assert.deepEqual(unknown, []);
});
