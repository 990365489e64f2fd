// The page's default hash size from the device's memory.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hashFor } from '../../page/settings.js';

test('the hash is 32 MB a GB of the device, at most 256, 64 when the browser does not say', () => {
  const sizes = [16, 32, 64, 128, 256, 512];
  const cases = [[undefined, 64], [0, 64], [0.25, 16], [0.5, 16], [1, 32], [2, 64], [4, 128], [8, 256], [16, 256],
                 [3, 64], [NaN, 64]];
  for (const [gb, mb] of cases) assert.equal(hashFor(gb, sizes), mb, `${gb} GB`);
});
