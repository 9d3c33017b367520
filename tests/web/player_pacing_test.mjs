// The player's wishes on the content clock (web/pacing.js) under node: paused it holds the
// program at its retrace, a step lets exactly one more picture through, and the speeds run
// the same retraces faster or slower; a run asked to end waits no more.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { animationFrame, createPacer, retraceDue, retraceMilliseconds } from '../../web/pacing.js';

// The program under a 60 Hz display for the given time: retraces it went past.
function drive(pacer, from, milliseconds, next = 1) {
  for (let t = from; t <= from + milliseconds; t += 1000 / 60) {
    animationFrame(pacer, t);
    while (retraceDue(pacer, next)) next += 1;
  }
  return next;
}

test('paused, the program waits at its retrace; each step lets one picture through', () => {
  const wishes = { speed: 1, paused: false, steps: 0 };
  const pacer = createPacer(0, wishes);
  let next = drive(pacer, 0, 1000);
  wishes.paused = true;
  const held = next;
  next = drive(pacer, 1000, 2000, next);
  assert.equal(next, held, 'no retrace passed while paused');
  wishes.steps = 1;
  next = drive(pacer, 3000, 500, next);
  assert.equal(next, held + 1);
  assert.equal(wishes.steps, 0);
  wishes.paused = false;
  next = drive(pacer, 3500, 1000, next);
  // Going on from where it stood, not racing to catch up the time spent paused.
  assert.ok(Math.abs(next - held - 1 - 1000 / retraceMilliseconds) <= 3, `${next - held - 1} after going on`);
});

const speeds = [0.25, 0.5, 2, 4];
for (const speed of speeds) {
  test(`at ${speed}x the retraces come ${speed} times as often`, () => {
    const pacer = createPacer(0, { speed, paused: false, steps: 0 });
    const passed = drive(pacer, 0, 4000) - 1;
    const due = 4000 * speed / retraceMilliseconds;
    assert.ok(Math.abs(passed - due) <= 2, `${passed} retraces, ${due} due`);
    assert.equal(pacer.skipped, 0);
  });
}

test('a run asked to end goes past every retrace, paused or not', () => {
  const pacer = createPacer(0, { speed: 1, paused: true, steps: 0 });
  assert.equal(retraceDue(pacer, 5), false);
  pacer.ending = true;
  assert.equal(retraceDue(pacer, 5), true);
});
