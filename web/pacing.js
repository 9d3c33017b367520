// How a run waits for a retrace: an animation frame at the program's own pace, or the
// player's pace when it holds the pictures (paused, a step at a time, slower or faster).
import { retraceRate } from './spline.js';

export const speeds = [0.25, 0.5, 1, 2, 4];

// The player's wishes, for the run that shows pictures. steps: pictures it may still show
// while paused.
export const pacing = { speed: 1, paused: false, steps: 0 };

function animationFrame() { return new Promise(resolve => requestAnimationFrame(resolve)); }

// The pacer of one run: its waits, and its pictures counted against the time they are due.
export function makePacer() {
  let due = performance.now();  // when the next picture may be shown
  let lastYield = due;
  let release = null;           // ends a wait held by the pause
  let ending = false;           // the run is asked to end: no wait holds it
  const pacer = {
    // Whether the page, not the program's clock, decides how long a wait lasts.
    get pacesPictures() { return ending || pacing.paused || pacing.speed !== 1; },
    async wait() {
      if (!pacer.pacesPictures) {  // the program waits for its retrace, one frame at a time
        await animationFrame();
        return;
      }
      for (;;) {
        if (ending) return;
        if (pacing.paused && pacing.steps === 0) {
          await new Promise(resolve => { release = resolve; });
          release = null;
          due = performance.now();
          continue;
        }
        const now = performance.now();
        if (pacing.paused || now >= due) {
          // Faster than the screen: several pictures to an animation frame, but the browser
          // gets its turn at least once a frame.
          if (now - lastYield >= 12) {
            await animationFrame();
            lastYield = performance.now();
          }
          return;
        }
        await animationFrame();
        lastYield = performance.now();
      }
    },
    shown() {
      if (pacing.paused && pacing.steps > 0) pacing.steps -= 1;
      const now = performance.now();
      due = Math.max(due + 1000 / (retraceRate * pacing.speed), now - 50);  // no rush to catch up
    },
    // The player changed its wishes: a held wait looks again.
    wake() { if (release) release(); },
    // The run is to end: it waits no more, so it reads the key that ends it.
    finish() {
      ending = true;
      if (release) release();
    },
  };
  return pacer;
}
