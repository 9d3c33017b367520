// The page's content clock: the program's frames paced by time, 70.086 a second whatever
// the display, the newest picture shown at each animation frame.
//
// The program waits for retrace k (counted from the mode set) before it shows picture k.
// Retrace k begins k x 449 / 31468.75 s after the clock's start. At an animation frame of
// time t the program goes on, without giving the browser back its turn, through every
// retrace begun by t, and yields at the first one still to come; so the canvas the
// browser then paints holds the newest picture due by t, and frames never wait for an
// animation frame each (which would run the demo at the display's rate). A program further
// behind than maxBehind (a tab in the background, a slow machine) does not race to catch
// up: the clock moves on to its retrace.

export const retraceMilliseconds = 449 / 31.46875;  // 14.268... ms
export const maxBehind = 100;  // milliseconds

// A clock started at time start (milliseconds, the animation frames' time line).
export function createPacer(start) {
  return { start, frameTime: start, skipped: 0 };
}

// An animation frame began at time t.
export function animationFrame(pacer, t) {
  if (t > pacer.frameTime) pacer.frameTime = t;
}

// Whether the program may go on past retrace k at the animation frame now on.
export function retraceDue(pacer, k) {
  const due = pacer.start + k * retraceMilliseconds;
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
