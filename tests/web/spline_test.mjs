// The page's spline file reader and writer and its frame arithmetic (web/spline.js) under node,
// against the program's rules: the shipped path read and written back byte for byte, the
// frames of short paths, the keys' roles, numbers written so any correct reader gets them back.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import {
  formatSpline, frameParameters, keyFrame, keyRole, keyValues, numberText, parseSpline, poseAt, readNumber,
} from '../../web/spline.js';

const shipped = readFileSync(new URL('../../data/quorvane.spl', import.meta.url), 'utf8');

test('the shipped path is written back byte for byte, and plays from its key 2', () => {
  const { keys } = parseSpline(shipped);
  assert.equal(formatSpline(keys), shipped);
  assert.deepEqual(poseAt(keys, 0), keyValues(keys[2]));
});

test('frames: t runs 1, 1.04, ... in single precision until keyCount - 3', () => {
  // Five keys play 26 frames (t stays below 2 for 26 steps); four play none.
  assert.equal(frameParameters(5).length, 26);
  assert.equal(frameParameters(4).length, 0);
  const ts = frameParameters(8);
  assert.equal(ts[0], 1);
  assert.equal(ts[1], Math.fround(1 + Math.fround(0.04)));
  assert.ok(ts.at(-1) < 5 && Math.fround(ts.at(-1) + Math.fround(0.04)) >= 5);
});

test('the keys a path of 8 has: unused, steering, passed at their frames, reached at the end', () => {
  const ts = frameParameters(8);
  const roles = [0, 1, 2, 3, 4, 5, 6, 7].map(i => keyRole(i, 8));
  assert.deepEqual(roles, ['unused', 'steer', 'passed', 'passed', 'passed', 'passed', 'end', 'steer']);
  // Key i is passed at the first frame with t >= i - 1, the drift of t included.
  for (const i of [2, 3, 4, 5]) {
    const n = keyFrame(i, ts);
    assert.ok(ts[n] >= i - 1 && (n === 0 || ts[n - 1] < i - 1), `key ${i} at frame ${n}`);
  }
});

const reading = [
  { text: '', error: 'no key count' },
  { text: 'keys', error: 'no key count' },
  { text: '2\n1,2,3\n4,5,6\n1,2,3\n4,5', key: 1, error: 'the file ends before the separator after pitch' },
  { text: '1\n1,2,3\n4,q,6\n', key: 0, error: 'pitch is not a number' },
  { text: '1\n1,2,3\n4,5,1e39\n', key: 0, error: 'yaw is not a number' },
  { text: '0x2 1;2;3 4;5;6 7;8;9 1;2;3', keys: 2 },  // hexadecimal count, any separator
  { text: '02\n1,2,3\n4,5,6\n1,2,3\n4,5,6', keys: 2 },  // octal count
  { text: '-3\n', keys: 0 },
];
for (const c of reading) {
  test(`reads ${JSON.stringify(c.text.slice(0, 24))} as the program does`, () => {
    const read = parseSpline(c.text);
    if (c.error) {
      assert.equal(read.error, c.error);
      if (c.key !== undefined) assert.equal(read.key, c.key);
    } else {
      assert.equal(read.keys.length, c.keys);
    }
  });
}

test('a count above 200 reads the first 200 keys', () => {
  const key = '1,2,3\n4,5,6\n';
  assert.equal(parseSpline('250\n' + key.repeat(250)).keys.length, 200);
});

test('typed numbers: single precision, refused beyond the floats the program reads', () => {
  assert.equal(readNumber(' 0.1 ').value, Math.fround(0.1));
  assert.equal(readNumber('1e-5').value, Math.fround(1e-5));
  for (const text of ['', 'one', '1,5', '0x10', '1e39', '-1e39', '1e-40', 'NaN', 'Infinity']) {
    assert.ok(readNumber(text).error, text);
  }
});

test('numbers written in the fewest digits that any correct reader takes back to the same float', () => {
  const hard = [0.1, 0.65, -2.5, 1e-30, 3.4028234663852886e38, 2 ** -126, -0, 16777217, 0.3, 1 / 3, 123456.789];
  // Floats just beside numbers with few digits, where a short text lies near a half-way point.
  const bits = new Int32Array(1), float = new Float32Array(bits.buffer);
  for (const near of [0.7, 1.1, 100.05, 0.000123]) {
    float[0] = near;
    for (const delta of [-2, -1, 1, 2]) {
      bits[0] += delta;
      hard.push(float[0]);
      bits[0] -= delta;
    }
  }
  for (const v of hard.map(Math.fround)) {
    const text = numberText(v);
    assert.ok(Object.is(Math.fround(Number(text)), v), `${v} as ${text}`);
    assert.ok(text.replace(/^-|e.*$|\./g, '').replace(/^0+/, '').length <= 9, text);
  }
  assert.equal(numberText(Math.fround(0.65) + Math.fround(0.05)), '0.7');
  assert.equal(numberText(-0), '-0');
});
