// The page's sizes (web/sizes.js) under node: their pixels, and Save video's copy of each.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { sizeNames, sizeWords, videoSize } from '../../web/sizes.js';

test('each size, its pixels and its video copy: 4:3, even, whole rows a row, at least 1200 rows', () => {
  const expected = [['1x', '320x200', 1600, 1200], ['2x', '640x400', 1600, 1200], ['4x', '1280x800', 2134, 1600],
    ['8x', '2560x1600', 2134, 1600]];
  assert.deepEqual(sizeNames, expected.map(e => e[0]));
  for (const [size, words, width, height] of expected) {
    assert.equal(sizeWords(size), words);
    const [w, h] = words.split('x').map(Number);
    assert.deepEqual(videoSize(w, h), { width, height }, size);
  }
});
