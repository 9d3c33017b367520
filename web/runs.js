// The runs the user asks for: the poster, Play and Record, and what the page offers after them.
import { $, setProblem, setStatus } from './dom.js';
import { addEnding, clearOutput } from './output.js';
import { clearPicture } from './picture.js';
import { escapeKey, runProgram } from './program.js';
import { announce, events, state } from './state.js';
import { video } from './video.js';

// busy: a run or an import goes on; userRun: a run the user can stop and record.
export function setBusy(busy, userRun = false) {
  state.busy = busy;
  $('play').disabled = $('record').disabled = $('open').disabled = busy;
  $('shipped').disabled = busy || (state.face === null && state.spline === null);
  $('play-recorded').disabled = busy;
  $('stop').disabled = !userRun;
  $('video').disabled = !video.supported || (busy && !userRun);
}

// The first picture of the path with the page's files, drawn behind the controls.
export async function drawPoster() {
  setBusy(true);
  const run = await runProgram('poster');
  setBusy(false);
  if (run.pictures === 0) clearPicture();  // the files do not make a picture: no stale one stays
  state.posterStatus = run.status;
  setStatus(run.status === 0 ? 'Choose Play or Record.' : 'The first frame could not be drawn: see the program output.');
  announce(events.posterDrawn, run);
  return run;
}

// A run the user asked for, with the options of runProgram; resolves to the run, or to
// null when another one goes on.
export async function play(mode, options = {}) {
  if (state.busy) return null;
  clearOutput();
  setProblem('');
  state.recordedPath = null;
  $('play-recorded').hidden = $('download-path').hidden = true;
  updateOffers();
  document.activeElement && document.activeElement.blur();
  setStatus(mode === 'record' ? 'Recording: the keys below steer the camera.' : 'Playing.');
  setBusy(true, true);
  const run = await runProgram(mode, options);
  setBusy(false);
  video.stop();
  let ending = run.status === null ? 'Stopped.' : `Ended with status ${run.status} after ${run.pictures} pictures.`;
  if (mode === 'record' && run.status === 0 && run.instance) {
    const after = run.instance.FS.readFile('data/quorvane.spl');
    const same = after.length === run.pathBefore.length && after.every((b, i) => b === run.pathBefore[i]);
    if (same) {
      ending += ' No key was written, so the path is as it was.';
    } else {
      offerRecordedPath(after);
      ending += ' The recorded path can be played or downloaded below.';
    }
  }
  if (run.status !== null && run.status !== 0) addEnding('status ' + run.status);
  setStatus(ending);
  document.title = 'quorvane';
  return run;
}

function offerRecordedPath(bytes) {
  state.recordedPath = bytes;
  const link = $('download-path');
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
  $('play-recorded').hidden = link.hidden = false;
  updateOffers();
}

function updateOffers() {
  $('offers').hidden = Array.from($('offers').children).every(child => child.hidden);
}

// Ends the run going on as Escape typed into it would: play mode, and record mode as designed.
export function stopRun() {
  if (state.run) state.run.keys.push(escapeKey);
}
