// The page's content clock: the program's frames paced by time, 70.086 a second whatever
// the display, the newest picture shown at each animation frame; and the player's wishes
// on it: a speed, a pause, single steps.
//
// The program waits for retrace k (counted from the mode set) before it shows picture k.
// Retrace k begins k x 449 / 31468.75 s of content time after the clock's start; content
// time runs at the player's speed times the animation frames' time, and stands still while
// the player is paused. At an animation frame the program goes on, without giving the
// browser back its turn, through every retrace begun by then, and yields at the first one
// still to come; so the canvas the browser then paints holds the newest picture due, and
// frames never wait for an animation frame each (which would run the demo at the display's
// rate). A program further behind than maxBehind (a tab in the background, a slow machine)
// does not race to catch up: the clock moves on to its retrace.

export const retraceMilliseconds = 449 / 31.46875;  // 14.268... ms
export const maxBehind = 100;  // milliseconds
export const speeds = [0.25, 0.5, 1, 2, 4];

// The player's wishes for the run that shows pictures: its speed, whether it is paused,
// and how many pictures it may still show while paused.
export const pacing = { speed: 1, paused: false, steps: 0 };
const asDesigned = Object.freeze({ speed: 1, paused: false, steps: 0 });

// A clock started at time start (milliseconds, the animation frames' time line), following
// wishes (by default none: the design's pace). frameTime is the content time reached.
export function createPacer(start, wishes = asDesigned) {
  return { start, frameTime: start, wall: start, skipped: 0, wishes, ending: false };
}

// An animation frame began at time t.
export function animationFrame(pacer, t) {
  if (t <= pacer.wall) return;
  if (!pacer.wishes.paused) pacer.frameTime += (t - pacer.wall) * pacer.wishes.speed;
  pacer.wall = t;
}

// Whether the program may go on past retrace k at the animation frame now on.
export function retraceDue(pacer, k) {
  if (pacer.ending) return true;  // it is to read the key that ends it
  const due = pacer.start + k * retraceMilliseconds;
  const wishes = pacer.wishes;
  if (wishes.paused) {
    if (due <= pacer.frameTime) return true;
    if (wishes.steps === 0) return false;
    wishes.steps -= 1;  // one picture on, then held again
    pacer.frameTime = due;
    return true;
  }
  if (pacer.frameTime - due > maxBehind) {
    // Far behind: the clock is moved on so that retrace k is due now.
    pacer.skipped += pacer.frameTime - due;
    pacer.start = pacer.frameTime - k * retraceMilliseconds;
    return true;
  }
  return due <= pacer.frameTime;
}

// Back to the browser until its next animation frame: resolves to that frame's time.
export function nextAnimationFrame() {
  return new Promise(resolve => requestAnimationFrame(resolve));
}
