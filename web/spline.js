// The camera path as the page edits it: the spline file read and written, and its frames.
//
// A key is six numbers, x y z roll pitch yaw, each kept as the text that stands for it in
// the file, so a path read and written again is the same bytes. Play mode evaluates the
// spline at t = 1, 1.04, 1.08, ... in single precision: frame n shows t(n), on the segment
// from key trunc(t) + 1 to key trunc(t) + 2, and play ends once t reaches keyCount - 3.
export const fields = ['x', 'y', 'z', 'roll', 'pitch', 'yaw'];
export const leastKeys = 5;   // fewer play no frame
export const mostKeys = 200;  // the program reads no more
export const retraceRate = 31468.75 / 449;  // retraces a second, 70.086 Hz

const f32 = Math.fround;
const pathStep = f32(0.04);  // 0x3D23D70A

// The spline file's text: the key count, then each key on two lines as record mode writes it.
export function formatSpline(keys) {
  return keys.length + '\n' + keys.map(k => `${k[0]},${k[1]},${k[2]}\n${k[3]},${k[4]},${k[5]}\n`).join('');
}

// Reads a spline file as the program does: a key count (0x hexadecimal, a leading 0 octal),
// then the keys, each x , y , z roll , pitch , yaw with any one non-blank character as a
// separator. Returns {keys} or {error, key} (the 0-based key that could not be read).
// A count above mostKeys reads the first mostKeys keys, as the program does.
export function parseSpline(text) {
  let at = 0;
  const skip = () => { while (at < text.length && /\s/.test(text[at])) at += 1; };
  const take = pattern => {
    skip();
    pattern.lastIndex = at;
    const found = pattern.exec(text);
    if (!found || found[0] === '') return null;
    at += found[0].length;
    return found[0];
  };
  const countText = take(/[+-]?(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)/y);
  if (countText === null) return { error: 'no key count', key: 0 };
  const sign = countText[0] === '-' ? -1 : 1;
  const digits = countText.replace(/^[+-]/, '');
  const count = sign * (/^0[xX]/.test(digits) ? parseInt(digits.slice(2), 16)
    : digits.length > 1 && digits[0] === '0' ? parseInt(digits, 8) : parseInt(digits, 10));
  const keys = [];
  for (let i = 0; i < Math.min(count, mostKeys); i += 1) {
    const key = [];
    for (let f = 0; f < 6; f += 1) {
      const number = take(/[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?/y);
      if (number === null || readNumber(number).error) return { error: `${fields[f]} is not a number`, key: i };
      key.push(number);
      if (f !== 2 && f !== 5) {
        skip();
        if (at >= text.length) return { error: `the file ends before the separator after ${fields[f]}`, key: i };
        at += 1;
      }
    }
    keys.push(key);
  }
  return { keys, count };
}

// A number as the program reads it: {value} in single precision, or {error}.
export function readNumber(text) {
  const trimmed = String(text).trim();
  if (!/^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(trimmed)) return { error: 'not a number' };
  const value = f32(Number(trimmed));
  if (!Number.isFinite(value)) return { error: 'beyond the largest float' };
  if (value !== 0 && Math.abs(value) < 2 ** -126) return { error: 'below the smallest normal float' };
  return { value };
}

// The shortest text that reads back as the single-precision value v, far enough from the
// half-way points to its neighbours that any correct reader rounds it to v.
export function numberText(v) {
  const value = f32(v);
  const [below, above] = neighbours(value);
  const low = (value + below) / 2, high = (value + above) / 2;  // exact in double
  const margin = Math.max(Math.abs(low), Math.abs(high)) * 2 ** -48;
  for (let digits = 1; digits <= 9; digits += 1) {
    const text = String(Number(value.toPrecision(digits)));
    const back = Number(text);
    if (back > low + margin && back < high - margin) return Object.is(value, -0) ? '-0' : text;
  }
  return String(value);
}

// The floats either side of a finite float.
function neighbours(value) {
  const bits = new Int32Array(1), float = new Float32Array(bits.buffer);
  const step = delta => {
    float[0] = value;
    if (value === 0) bits[0] = delta > 0 ? 1 : 0x80000001;
    else bits[0] += (value > 0) === (delta > 0) ? 1 : -1;
    return float[0];
  };
  // Past the largest float the neighbour is where rounding turns to infinity's side.
  const beyond = v => (Number.isFinite(v) ? v : Math.sign(v) * 2 ** 128);
  return [beyond(step(-1)), beyond(step(1))];
}

// The values of a key in single precision.
export function keyValues(key) { return key.map(text => f32(Number(text))); }

// t at each frame of a path of keyCount keys, t(0) = 1; empty when it plays nothing.
export function frameParameters(keyCount) {
  const ts = [];
  for (let t = f32(1); t < keyCount - 3; t = f32(t + pathStep)) ts.push(t);
  return ts;
}

// The frame where the camera passes key index (the first at or after it), and what the key
// does: 'unused' (the first), 'steer' (the second and the last, only shaping the curve),
// 'end' (the last but one, reached as play ends: its frame is the last one), or 'passed'.
export function keyRole(index, keyCount) {
  if (index === 0) return 'unused';
  if (index === 1 || index === keyCount - 1) return 'steer';
  if (index === keyCount - 2) return 'end';
  return 'passed';
}
export function keyFrame(index, ts) {
  if (ts.length === 0) return null;
  for (let n = 0; n < ts.length; n += 1) if (ts[n] >= index - 1) return n;
  return ts.length - 1;
}

// One channel at t on the Catmull-Rom segment between keys i + 1 and i + 2, in single
// precision and the program's order of operations.
function evalChannel(t, p) {
  const i = Math.trunc(t);
  const s = f32(t - i);
  const [p0, p1, p2, p3] = [p[i], p[i + 1], p[i + 2], p[i + 3]];
  const t1 = f32(0.5 * f32(p2 - p0));
  const t2 = f32(0.5 * f32(p3 - p1));
  const a = f32(f32(f32(t2 - f32(2 * p2)) + t1) + f32(2 * p1));
  const b = f32(0.5 * f32(f32(t2 - f32(3 * a)) - t1));
  const cube = f32(f32(f32(a * s) * s) * s);
  const square = f32(f32(b * s) * s);
  return f32(f32(f32(cube + square) + f32(t1 * s)) + p1);
}

// The camera's six values at frame n of the path.
export function poseAt(keys, n) {
  const ts = frameParameters(keys.length);
  const t = ts[Math.max(0, Math.min(n, ts.length - 1))];
  const values = keys.map(keyValues);
  return fields.map((_, f) => evalChannel(t, values.map(v => v[f])));
}
