// The runs the user asks for: the poster, Play and Record, and the plain words said after them.
import { $, setProblem, setStatus } from './dom.js';
import { addEnding, clearOutput, errorLines } from './output.js';
import { clearPicture } from './picture.js';
import { escapeKey, runProgram } from './program.js';
import { sizeWords } from './sizes.js';
import { announce, events, state } from './state.js';
import { video } from './video.js';

const busyListeners = [];
// fn() runs whenever a run or an import begins or ends.
export function onBusyChanged(fn) { busyListeners.push(fn); }

// busy: a run or an import goes on; userRun: a run the user can stop and record.
export function setBusy(busy, userRun = false) {
  state.busy = busy;
  state.userRun = busy && userRun;
  // A play run gives way to whatever the user asks for next, so only the rest waits.
  const waiting = busy && !(userRun && state.runMode === 'play');
  $('play').disabled = $('record').disabled = $('open').disabled = waiting;
  $('shipped').disabled = waiting || (state.face === null && state.spline === null);
  $('stop').disabled = !userRun && !state.importing;
  $('video').disabled = !video.supported || (busy && !userRun);
  busyListeners.forEach(fn => fn());
}

// What the page hands the program as data/quorvane.spl and data/quorvane.x, named as the
// user knows them.
export function pathName() { return state.spline ? state.spline.name : 'the shipped path'; }
export function describeFiles() {
  const face = state.face ? (state.face.imported ? `${state.face.name} (imported)` : state.face.name) : 'the shipped face';
  $('files').textContent = `Flying around ${face} on ${pathName()}.`;
}
function named(line) {
  let text = line.replace(/^quorvane: /, '');
  if (state.spline) text = text.split('data/quorvane.spl').join(state.spline.name);
  if (state.face) text = text.split('data/quorvane.x').join(state.face.name);
  return text;
}
// The problem a failed run's lines tell, in the user's names.
function runProblem() {
  const lines = errorLines();
  if (lines.length === 0) return '';
  const own = lines.find(line => line.startsWith('quorvane: ')) || lines[0];
  return named(own);
}

// A run the browser had not the memory for at a larger size: the page says so and goes back
// to 320x200, for this visit and the next. True when that was the run's end.
function sizeRefused(run) {
  if (!run.outOfMemory || run.size === '1x') return false;
  state.size = '1x';
  $('size').value = '1x';
  try { localStorage.setItem('quorvane.size', '1x'); } catch (e) { /* private mode */ }
  setProblem(`This browser could not give the page the memory to draw at ${sizeWords(run.size)}, so it draws at `
    + `${sizeWords('1x')}.`);
  return true;
}

// The first picture of the path with the page's files, drawn behind the controls; keepWords:
// the status stays as it was when the picture is drawn (it is drawn again at a new size).
export async function drawPoster(keepWords = false) {
  setBusy(true);
  const run = await runProgram('poster');
  setBusy(false);
  if (sizeRefused(run)) return drawPoster();
  if (run.pictures === 0) clearPicture();  // the files do not make a picture: no stale one stays
  state.posterStatus = run.status;
  if (run.instance) state.pathBytes = run.pathBefore;
  if (run.status === 0) {
    if (!keepWords) setStatus('Choose Play or Record.');
  } else {
    setStatus('The first frame could not be drawn.');
    setProblem(runProblem() + ' (Output shows the program\'s lines.)');
  }
  announce(events.posterDrawn, run);
  return run;
}

let current = null;  // the user run going on: {mode, run, quiet, done}

// A run the user asked for, with the options of runProgram; resolves to the run, or to
// null when another one goes on.
export async function play(mode, options = {}) {
  if (state.busy) return null;
  clearOutput();
  setProblem('');
  document.activeElement && document.activeElement.blur();
  setStatus(mode === 'record' ? 'Recording: the keys below steer the camera.' : 'Playing ' + pathName() + '.');
  const going = runProgram(mode, options);
  let ended;
  const mine = { mode, run: state.run, quiet: false, done: new Promise(resolve => { ended = resolve; }) };
  current = mine;
  state.runMode = mode;
  setBusy(true, true);  // once the run is the page's, so the controls know its mode
  const run = await going;
  if (current === mine) current = null;
  state.runMode = null;
  setBusy(false);
  if (!run.abandoned) video.stop();
  document.title = 'quorvane';
  if (sizeRefused(run)) {
    await drawPoster();
  } else if (!(run.abandoned && mine.quiet)) {  // else another run takes its place
    setStatus(endingWords(mode, run));
    if (run.status !== null && run.status !== 0) {
      addEnding('status ' + run.status);
      setProblem(runProblem() || 'The program ended with status ' + run.status + '.');
    }
  }
  ended();
  return run;
}

// Ends the user's play run, if one goes on or is ending, to make way for the next:
// resolves once it has gone.
export async function endPlayRun() {
  const going = current;
  if (!going || going.mode !== 'play') return;
  if (!going.run.ended) {
    going.quiet = true;
    going.run.abandon();
  }
  await going.done;
}

function endingWords(mode, run) {
  if (run.status === null) return 'Stopped.';
  if (run.status !== 0) {
    return mode === 'record' ? 'The recording failed: see the problem below.' : 'The program stopped with an error: see the problem below.';
  }
  if (mode === 'play') return run.userEnded ? 'Stopped.' : 'Played to the end.';
  const after = run.instance ? run.instance.FS.readFile('data/quorvane.spl') : run.pathBefore;
  const same = after.length === run.pathBefore.length && after.every((b, i) => b === run.pathBefore[i]);
  if (same) {
    return errorLines().length > 0 ? 'Recording ended; the path is as it was (see Output for why).'
      : 'Recording ended: no key was written, so the path is as it was.';
  }
  state.recordedPath = after;
  const count = parseInt(new TextDecoder().decode(after), 10);
  announce(events.pathRecorded, after);
  return `Recording saved: ${count} ${count === 1 ? 'key' : 'keys'}.`;
}

// Ends the run going on as Escape typed into it would: play mode, and record mode as designed.
export function stopRun() {
  if (!state.run) return;
  state.run.userEnded = true;
  state.run.keys.push(escapeKey);
  state.run.ending = true;  // no pause holds it: it reads the key
  if (state.run.pacer) state.run.pacer.ending = true;
}
