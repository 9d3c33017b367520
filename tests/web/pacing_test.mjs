// The page's content clock (web/pacing.js), simulated under node: the program driven by
// animation frames of displays at 60 to 165 Hz and of a variable one, over a minute.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { animationFrame, createPacer, maxBehind, retraceDue, retraceMilliseconds } from '../../web/pacing.js';

// A small deterministic generator for the variable refresh.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// The program as the page runs it: after the mode set (the clock's start) it draws, waits
// for retrace 1, shows picture 1, draws, waits for retrace 2, ... At each animation frame
// it goes on while the pacer lets it, then yields. Returns the picture on the canvas at
// each animation frame, and the most pictures drawn in one animation frame.
function simulate(frameTimes, start) {
  const pacer = createPacer(start);
  let next = 1;  // the retrace the program waits for
  let most = 0;
  const shown = [];
  for (const t of frameTimes) {
    animationFrame(pacer, t);
    let drawn = 0;
    while (retraceDue(pacer, next)) {
      next += 1;
      drawn += 1;
    }
    most = Math.max(most, drawn);
    shown.push(next - 1);
  }
  return { shown, most, pacer };
}

// Animation frames from first to first + 60 s, every 1000 / hertz ms, or at random
// intervals from 1/144 to 1/48 s (the last one shortened to meet the end).
function frameTimes(hertz, first, seed = 7) {
  const times = [];
  const next = random(seed);
  const last = first + 60000;
  for (let t = first; ; ) {
    times.push(t);
    if (t >= last) break;
    t += hertz > 0 ? 1000 / hertz : 1000 / 144 + next() * (1000 / 48 - 1000 / 144);
    t = Math.min(t, last);
  }
  return times;
}

// How many animation frames showed each picture, the first and last left out.
function timesShown(shown) {
  const times = new Array(shown.at(-1) - shown[0] + 1).fill(0);
  for (const picture of shown) times[picture - shown[0]] += 1;
  return times.slice(1, -1);
}

const displays = [
  { name: '60 Hz', hertz: 60 }, { name: '75 Hz', hertz: 75 }, { name: '120 Hz', hertz: 120 },
  { name: '144 Hz', hertz: 144 }, { name: '165 Hz', hertz: 165 }, { name: 'variable', hertz: 0 },
];
const first = 5003.25, start = 5000;  // the first animation frame a little after the mode set

for (const display of displays) {
  test(`${display.name}: the demo advances 4,205 frames a minute, never going back`, () => {
    const { shown, pacer } = simulate(frameTimes(display.hertz, first), start);
    assert.ok(Math.abs(shown.at(-1) - shown[0] - 4205) <= 1, `advanced ${shown.at(-1) - shown[0]}`);
    for (let i = 1; i < shown.length; i += 1) assert.ok(shown[i] >= shown[i - 1], `frame ${i}`);
    assert.equal(pacer.skipped, 0, 'the clock never moved on');
  });
  if (display.hertz >= 70.086) {
    test(`${display.name}: each frame shown floor(r / 70.086) or ceil(r / 70.086) times`, () => {
      const perFrame = display.hertz / 70.086;
      timesShown(simulate(frameTimes(display.hertz, first), start).shown).forEach((times, k) => {
        assert.ok(times >= Math.floor(perFrame) && times <= Math.ceil(perFrame), `frame ${k + 1}: ${times}`);
      });
    });
  }
}

test('60 Hz: the ten frames a second not shown are spread evenly, never two in a row', () => {
  const times = timesShown(simulate(frameTimes(60, first), start).shown);
  const dropped = [];
  times.forEach((n, k) => {
    assert.ok(n <= 1, `frame ${k + 1} shown ${n} times`);
    if (n === 0) dropped.push(k);
  });
  assert.ok(Math.abs(dropped.length - 60 * (70.086 - 60)) <= 2, `${dropped.length} not shown`);
  for (let i = 1; i < dropped.length; i += 1) {
    const gap = dropped[i] - dropped[i - 1];
    assert.ok(gap === 6 || gap === 7, `frames ${dropped[i - 1] + 1} and ${dropped[i] + 1}`);
  }
});

// Five seconds with no animation frame (a tab in the background): the program then draws
// a few frames, not the 350 it missed, and goes on at the content clock.
test('after a pause the program does not race to catch up', () => {
  const times = frameTimes(60, first).filter(t => t < 20000 || t > 25000);
  const { shown, most, pacer } = simulate(times, start);
  assert.ok(most <= Math.ceil(maxBehind / retraceMilliseconds) + 1, `${most} frames in one animation frame`);
  assert.ok(Math.abs(pacer.skipped - 5000) < 2 * maxBehind, `skipped ${pacer.skipped} ms`);
  const after = shown.findIndex((_, i) => times[i] > 25000);
  const advanced = shown.at(-1) - shown[after];
  const expected = (times.at(-1) - times[after]) / retraceMilliseconds;
  assert.ok(Math.abs(advanced - expected) <= 1, `advanced ${advanced}, ${expected} due`);
});
