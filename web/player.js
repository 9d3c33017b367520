// The player: the timeline under the picture, Pause, a frame either way, the speed, seeking.
import { $, setStatus } from './dom.js';
import { pacing, speeds } from './pacing.js';
import { endPlayRun, onBusyChanged, pathName, play } from './runs.js';
import { frameParameters, keyFrame, keyRole, retraceRate } from './spline.js';
import { announce, events, state } from './state.js';

export const player = {
  frames: 0,     // frames of the current path (0: it plays none, or is not known)
  ticks: [],     // {frame, key}: a key the camera passes, at the frame it does
  position: 0,   // the frame of the path in the picture
  dragging: false,
};

// m:ss.cc of frame n, at one frame a retrace.
export function frameTime(n) {
  const seconds = n / retraceRate;
  const minutes = Math.floor(seconds / 60);
  return minutes + ':' + (seconds - minutes * 60).toFixed(2).padStart(5, '0');
}

// The path the player follows, as its keys (null when it cannot be read).
export function setPathKeys(keys) {
  const ts = frameParameters(keys ? keys.length : 0);
  player.frames = ts.length;
  player.ticks = [];
  if (keys) {
    keys.forEach((_, i) => {
      const role = keyRole(i, keys.length);
      if (role === 'passed' || role === 'end') player.ticks.push({ frame: role === 'end' ? ts.length : keyFrame(i, ts), key: i });
    });
  }
  player.position = Math.min(player.position, Math.max(0, player.frames - 1));
  drawTicks();
  render();
}

function playRun() {
  return state.run && state.run.mode === 'play' && state.userRun ? state.run : null;
}
function clamp(n) { return Math.max(0, Math.min(Math.round(n), player.frames - 1)); }

function drawTicks() {
  const box = $('timeline-ticks');
  box.textContent = '';
  for (const tick of player.ticks) {
    const mark = document.createElement('div');
    mark.className = 'tick';
    mark.dataset.key = tick.key;
    mark.style.left = (100 * tick.frame / Math.max(1, player.frames)) + '%';
    mark.title = `key ${tick.key}, frame ${tick.frame}`;
    box.appendChild(mark);
  }
}

export function render() {
  const n = player.position, last = Math.max(0, player.frames - 1);
  const share = player.frames > 1 ? n / last : 0;
  $('timeline-done').style.width = (100 * share) + '%';
  $('timeline-head').style.left = (100 * share) + '%';
  $('timeline').setAttribute('aria-valuemax', String(last));
  $('timeline').setAttribute('aria-valuenow', String(n));
  $('timeline').setAttribute('aria-valuetext', `${frameTime(n)}, frame ${n} of ${player.frames}`);
  $('position').textContent = player.frames > 0 ? `${frameTime(n)} · frame ${n} of ${player.frames}` : 'no frame to play';
  const run = playRun();
  $('pause').textContent = run && pacing.paused ? 'Go on' : 'Pause';
  $('pause').setAttribute('aria-pressed', String(Boolean(run && pacing.paused)));
  const usable = player.frames > 0 && (!state.busy || state.runMode === 'play');
  for (const id of ['step-back', 'step-forward']) $(id).disabled = !usable;
  $('pause').disabled = !usable || !run;  // Play starts a run; this holds it and lets it go on
  $('timeline').classList.toggle('disabled', !usable);
  const label = state.spline ? state.spline.name.replace(/^the /, '') : 'shipped path';
  $('play').textContent = 'Play ' + label;
  $('play').title = 'Play ' + pathName() + ' from the frame in the picture';
}

function sayPaused() { setStatus(`Paused at frame ${player.position} of ${player.frames} (${pathName()}).`); }
function sayPlaying() {
  setStatus(`Playing ${pathName()}` + (pacing.speed === 1 ? '.' : ` at ${pacing.speed}×.`));
}

// A play run from frame n: held (paused once its first picture is shown) or playing.
// Resolves when its first picture is shown or it has ended; options go to the run
// (the test aid adds its own), and run(promise) gets the run's promise.
export function startAt(n, held, options = {}) {
  return new Promise(resolve => {
    (async () => {
      await endPlayRun();
      if (state.busy) {
        resolve();
        return;
      }
      if (player.frames === 0) {  // a path that plays nothing, or one the page cannot read: the program says why
        await play('play', options);
        resolve();
        return;
      }
      const first = clamp(n);
      pacing.paused = held;
      pacing.steps = held ? 1 : 0;
      player.position = first;
      render();
      const going = play('play', {
        ...options,
        frames: first > 0 ? `${first}-` : null,
        onPicture: run => {
          player.position = first + run.pictures - 1;
          render();
          if (pacing.paused && !player.dragging) sayPaused();
          announce(events.pictureShown, { frame: player.position });
          if (options.onPicture) options.onPicture(run);
          if (run.pictures === 1) resolve();
        },
      });
      if (options.running) options.running(going);
      if (!held) sayPlaying();
      const run = await going;
      if (run && !run.abandoned) pacing.paused = false;
      render();
      resolve();
    })();
  });
}

// Seeking: one run at a time is started; a seek asked for meanwhile waits, and only the
// last one asked for is made.
let target = null, seeking = false, resumeAfterSeek = false;
export function seek(n, playing = Boolean(playRun() && !pacing.paused)) {
  if (player.frames === 0 || (state.busy && state.runMode !== 'play')) return;
  target = { n: clamp(n), playing: playing && !player.dragging };
  if (!seeking) seekNext();
}
async function seekNext() {
  seeking = true;
  while (target) {
    const { n, playing } = target;
    target = null;
    await startAt(n, !playing);
  }
  seeking = false;
  if (resumeAfterSeek) {
    resumeAfterSeek = false;
    goOn();
  }
}

function goOn() {
  const run = playRun();
  if (!run) return;
  pacing.paused = false;
  pacing.steps = 0;
  sayPlaying();
  render();
}

export function togglePause() {
  const run = playRun();
  if (!run) {
    startAt(player.position >= player.frames - 1 ? 0 : player.position, false);
    return;
  }
  if (pacing.paused) {
    goOn();
  } else {
    pacing.paused = true;
    sayPaused();
    render();
  }
}

export function step(direction) {
  const run = playRun();
  if (run && !pacing.paused) {  // the first press pauses where the picture is
    pacing.paused = true;
    sayPaused();
    render();
    return;
  }
  if (direction > 0 && run && !seeking) {
    pacing.steps = 1;
    return;
  }
  seek(player.position + direction, false);
}

export function setSpeed(speed) {
  pacing.speed = speed;
  $('speed').value = String(speed);
  if (playRun() && !pacing.paused) sayPlaying();
}

// The player's keys, taken before any reaches the program: true when the key was one.
export function playerKey(event) {
  if (state.run && state.run.mode === 'record') return false;
  if (event.ctrlKey || event.altKey || event.metaKey) return false;
  const faster = direction => {
    const i = speeds.indexOf(pacing.speed) + direction;
    if (i >= 0 && i < speeds.length) setSpeed(speeds[i]);
  };
  const actions = {
    Space: togglePause, KeyK: togglePause,
    ArrowLeft: () => step(-1), Comma: () => step(-1),
    ArrowRight: () => step(1), Period: () => step(1),
    BracketLeft: () => faster(-1), BracketRight: () => faster(1),
    Home: () => seek(0), End: () => seek(player.frames - 1),
  };
  const action = actions[event.code];
  if (!action) return false;
  if (player.frames > 0 && (!state.busy || state.runMode === 'play')) action();
  return true;
}

// The frame under a point of the timeline.
function frameAt(clientX) {
  const box = $('timeline-track').getBoundingClientRect();
  const share = Math.max(0, Math.min(1, (clientX - box.left) / Math.max(1, box.width)));
  return clamp(share * (player.frames - 1));
}

export function wirePlayer() {
  $('pause').addEventListener('click', togglePause);
  $('step-back').addEventListener('click', () => step(-1));
  $('step-forward').addEventListener('click', () => step(1));
  $('speed').addEventListener('change', () => setSpeed(Number($('speed').value)));
  const timeline = $('timeline');
  let wasPlaying = false;
  timeline.addEventListener('pointerdown', event => {
    if (player.frames === 0 || (state.busy && state.runMode !== 'play')) return;
    event.preventDefault();
    try { timeline.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
    wasPlaying = Boolean(playRun() && !pacing.paused);
    player.dragging = true;
    if (wasPlaying) pacing.paused = true;
    seek(frameAt(event.clientX), false);
  });
  timeline.addEventListener('pointermove', event => {
    if (player.dragging) seek(frameAt(event.clientX), false);
  });
  const release = event => {
    if (!player.dragging) return;
    player.dragging = false;
    if (wasPlaying) {
      if (seeking) resumeAfterSeek = true;
      else goOn();
    } else if (!seeking) {
      sayPaused();
    }
  };
  timeline.addEventListener('pointerup', release);
  timeline.addEventListener('pointercancel', release);
  onBusyChanged(render);
  render();
}
