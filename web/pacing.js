// How a run waits for a retrace: back to the browser until its next animation frame.
export function nextRetrace() {
  return new Promise(resolve => requestAnimationFrame(resolve));
}
