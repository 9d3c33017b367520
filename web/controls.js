// The control bar, the keys typed on the page, the on-screen keys, and files dropped on it.
import { $ } from './dom.js';
import { editor, editorKey, fly, wireEditor } from './editor.js';
import { openFiles, useShippedFiles } from './files.js';
import { cancelImport } from './importer.js';
import { player, playerKey, seek, startAt, togglePause, wirePlayer } from './player.js';
import { pacing } from './pacing.js';
import { describeFiles, drawPoster, endPlayRun, onBusyChanged, play, stopRun } from './runs.js';
import { setPictureMode } from './picture.js';
import { pictureModes } from './picture_layout.js';
import { sizeNames, sizeWords } from './sizes.js';
import { state } from './state.js';
import { video } from './video.js';

// The controls every layout keeps in view.
export const controls = ['play', 'record', 'stop', 'edit', 'fullscreen', 'video', 'open', 'shipped', 'keys',
  'output-toggle', 'pause', 'step-back', 'step-forward', 'timeline', 'speed', 'picture', 'size'];

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(() => {});
}

// A key for the program's run: it takes it at its next look.
function giveKey(key) {
  if (!state.run || state.run.mode === 'poster') return;
  if (state.run.mode === 'play') state.run.userEnded = true;  // any key ends play mode
  state.run.keys.push(key);
}

// Keys typed on the page: the editor's and the player's first, the rest to the run going on.
function takeKey(event) {
  if (event.code === 'Enter' && event.altKey) {
    event.preventDefault();
    toggleFullscreen();
    return;
  }
  const target = event.target;
  if (target && target.closest && target.closest('input, select, textarea')) return;  // typing into the page
  if (editorKey(event) || playerKey(event)) {
    event.preventDefault();
    return;
  }
  if (!state.run || state.run.mode === 'poster' || event.metaKey || event.code === 'F12') return;
  event.preventDefault();
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  giveKey({
    code: event.code, key: event.key,
    ctrl: event.ctrlKey && !altGraph, alt: event.altKey && !altGraph, shift: event.shiftKey,
  });
}

function setKeyHelp(shown) {
  $('key-help').hidden = !shown;
  $('keys').setAttribute('aria-expanded', String(shown));
  try { localStorage.setItem('quorvane.keyHelp', shown ? 'shown' : 'hidden'); } catch (e) { /* private mode */ }
}

function setOutputShown(shown) {
  $('output').hidden = !shown;
  $('output-toggle').setAttribute('aria-expanded', String(shown));
}

// Where no keyboard is to be expected (a touch screen alone), record mode's keys and the
// editor's flying keys are offered as buttons.
const touchKeys = [['a', 'KeyA'], ['d', 'KeyD'], ['e', 'KeyE'], ['c', 'KeyC'], ['s', 'KeyS'], ['w', 'KeyW'],
  ['t', 'KeyT'], ['b', 'KeyB'], ['y', 'KeyY'], ['h', 'KeyH'], ['j', 'KeyJ'], ['g', 'KeyG'],
  ['Home', 'Home'], ['space', 'Space'], ['n', 'KeyN'], ['Esc', 'Escape']];
function offerTouchKeys() {
  const noKeyboard = window.matchMedia && matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  $('no-keyboard').hidden = !noKeyboard;
  $('touch-keys').hidden = !noKeyboard;
  if (!noKeyboard) return;
  $('key-help').hidden = true;  // keys this screen has not got
  for (const [label, code] of touchKeys) {
    const button = document.createElement('button');
    button.textContent = label;
    button.className = 'touch-key';
    button.addEventListener('click', () => {
      if (state.run && state.run.mode === 'record') {
        const key = code === 'Space' ? ' ' : code === 'Home' || code === 'Escape' ? code : code.slice(3).toLowerCase();
        giveKey({ code, key, ctrl: false, alt: false, shift: false });
      } else if (editor.flying && code !== 'Space' && code !== 'KeyN' && code !== 'Escape') {
        fly(code);
      }
    });
    $('touch-keys').appendChild(button);
  }
}

// The picture mode: ?picture=MODE, else the one chosen last time, else sharp.
function choosePictureMode() {
  const select = $('picture');
  let stored = null;
  try { stored = localStorage.getItem('quorvane.picture'); } catch (e) { /* private mode */ }
  const asked = new URLSearchParams(location.search).get('picture');
  select.value = [asked, stored].find(m => pictureModes.includes(m)) || 'sharp';
  setPictureMode(select.value);
  select.addEventListener('change', () => {
    setPictureMode(select.value);
    try { localStorage.setItem('quorvane.picture', select.value); } catch (e) { /* private mode */ }
  });
}

// The picture again at the size chosen: the frame in the picture when the player is past
// the first (as a seek there shows it), else the poster, the words about the last run kept.
function drawAtSize() {
  if (player.position > 0 && player.frames > 0) seek(player.position, false);
  else drawPoster(true);
}

// A size chosen while a recording, the poster or an import goes on: drawn once that is done
// (in a microtask, so whatever follows the end of it, a poster of opened files, goes first).
let sizeWaiting = false;
onBusyChanged(() => {
  if (state.busy || !sizeWaiting) return;
  Promise.resolve().then(() => {
    if (state.busy || !sizeWaiting) return;
    sizeWaiting = false;
    $('size-note').hidden = true;
    if (state.shownSize !== state.size) drawAtSize();
  });
});

// The size the program draws at, from the next run on: a play run starts again at it where
// the picture is (playing or paused as it was); a recording keeps its size to its end.
export function changeSize(size) {
  if (!sizeNames.includes(size)) return;
  state.size = size;
  $('size').value = size;
  const run = state.run;
  const recording = run && state.userRun && run.mode === 'record';
  $('size-note').hidden = !recording || run.size === size;
  $('size-note').textContent = recording
    ? `The recording goes on at ${sizeWords(run.size)}; ${sizeWords(size)} takes over once it ends.` : '';
  if (run && state.userRun && run.mode === 'play') seek(player.position);
  else if (state.busy) sizeWaiting = true;
  else drawAtSize();
}

// The size: ?size=2x|4x|8x (or 1x), else the one chosen last time, else 1x (320x200).
function chooseSize() {
  const select = $('size');
  let stored = null;
  try { stored = localStorage.getItem('quorvane.size'); } catch (e) { /* private mode */ }
  const asked = new URLSearchParams(location.search).get('size');
  select.value = [asked, stored].find(s => sizeNames.includes(s)) || '1x';
  state.size = select.value;
  select.addEventListener('change', () => {
    try { localStorage.setItem('quorvane.size', select.value); } catch (e) { /* private mode */ }
    changeSize(select.value);
  });
}

// Files dropped anywhere on the page.
function takeDroppedFiles() {
  let depth = 0;
  const dragging = on => { $('stage').classList.toggle('dropping', on); $('drop-hint').hidden = !on; };
  window.addEventListener('dragenter', event => { event.preventDefault(); depth += 1; dragging(true); });
  window.addEventListener('dragleave', () => { depth = Math.max(0, depth - 1); if (depth === 0) dragging(false); });
  window.addEventListener('dragover', event => event.preventDefault());
  window.addEventListener('drop', async event => {
    event.preventDefault();
    depth = 0;
    dragging(false);
    const files = Array.from((event.dataTransfer && event.dataTransfer.files) || []);
    if (files.length > 0) await endPlayRun();
    openFiles(files);
  });
}

// Play: goes on where the picture is (from the start once the path has been played to its end).
function playCurrent() {
  const run = state.run && state.run.mode === 'play' && state.userRun ? state.run : null;
  if (run) {
    if (pacing.paused) togglePause();
    return;
  }
  startAt(player.position >= player.frames - 1 ? 0 : player.position, false);
}

export function wireControls() {
  window.addEventListener('keydown', takeKey);
  $('play').addEventListener('click', playCurrent);
  $('record').addEventListener('click', async () => {
    await endPlayRun();
    play('record');
  });
  $('stop').addEventListener('click', () => (state.importing ? cancelImport() : stopRun()));
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('video').addEventListener('click', async () => {
    if (video.recorder) {
      video.stop();
    } else {
      await endPlayRun();
      video.start();
      if (!state.busy) startAt(0, false);
    }
  });
  $('open').addEventListener('click', () => $('file-input').click());
  $('file-input').addEventListener('change', async () => {
    const files = Array.from($('file-input').files);
    $('file-input').value = '';
    if (files.length > 0) await endPlayRun();
    openFiles(files);
  });
  $('shipped').addEventListener('click', async () => {
    await endPlayRun();
    if (state.busy) return;
    await useShippedFiles();
  });
  $('keys').addEventListener('click', () => setKeyHelp($('key-help').hidden));
  $('output-toggle').addEventListener('click', () => setOutputShown($('output').hidden));
  $('output-close').addEventListener('click', () => setOutputShown(false));
  let stored = null;
  try { stored = localStorage.getItem('quorvane.keyHelp'); } catch (e) { /* private mode */ }
  setKeyHelp(stored !== 'hidden');
  choosePictureMode();
  chooseSize();
  takeDroppedFiles();
  offerTouchKeys();
  wirePlayer();
  wireEditor();
  describeFiles();
}
