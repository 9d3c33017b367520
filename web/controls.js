// The control bar, the keys typed on the page, and files dropped on it.
import { $ } from './dom.js';
import { describeFiles, openFiles, useShippedFiles } from './files.js';
import { setPictureMode } from './picture.js';
import { pictureModes } from './picture_layout.js';
import { play, stopRun } from './runs.js';
import { state } from './state.js';
import { video } from './video.js';

// The controls every layout keeps in view.
export const controls = ['play', 'record', 'stop', 'fullscreen', 'video', 'open', 'shipped', 'keys', 'picture'];

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(() => {});
}

// Keys typed on the page while a run goes on; the program takes them at its next look.
function takeKey(event) {
  if (event.code === 'Enter' && event.altKey) {
    event.preventDefault();
    toggleFullscreen();
    return;
  }
  if (!state.run || state.run.mode === 'poster' || event.metaKey || event.code === 'F12') return;
  event.preventDefault();
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  state.run.keys.push({
    code: event.code, key: event.key,
    ctrl: event.ctrlKey && !altGraph, alt: event.altKey && !altGraph, shift: event.shiftKey,
  });
}

function setKeyHelp(shown) {
  $('key-help').hidden = !shown;
  $('keys').setAttribute('aria-expanded', String(shown));
  try { localStorage.setItem('quorvane.keyHelp', shown ? 'shown' : 'hidden'); } catch (e) { /* private mode */ }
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

// Files dropped anywhere on the page.
function takeDroppedFiles() {
  let depth = 0;
  const dragging = on => { $('stage').classList.toggle('dropping', on); $('drop-hint').hidden = !on; };
  window.addEventListener('dragenter', event => { event.preventDefault(); depth += 1; dragging(true); });
  window.addEventListener('dragleave', () => { depth = Math.max(0, depth - 1); if (depth === 0) dragging(false); });
  window.addEventListener('dragover', event => event.preventDefault());
  window.addEventListener('drop', event => {
    event.preventDefault();
    depth = 0;
    dragging(false);
    openFiles(Array.from((event.dataTransfer && event.dataTransfer.files) || []));
  });
}

export function wireControls() {
  window.addEventListener('keydown', takeKey);
  $('play').addEventListener('click', () => play('play'));
  $('record').addEventListener('click', () => play('record'));
  $('stop').addEventListener('click', stopRun);
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('video').addEventListener('click', () => {
    if (video.recorder) {
      video.stop();
    } else {
      video.start();
      if (!state.busy) play('play');
    }
  });
  $('open').addEventListener('click', () => $('file-input').click());
  $('file-input').addEventListener('change', () => {
    const files = Array.from($('file-input').files);
    $('file-input').value = '';
    openFiles(files);
  });
  $('shipped').addEventListener('click', () => { if (!state.busy) useShippedFiles(); });
  $('keys').addEventListener('click', () => setKeyHelp($('key-help').hidden));
  $('play-recorded').addEventListener('click', () => {
    if (!state.recordedPath || state.busy) return;
    state.spline = { name: 'the path recorded here', bytes: state.recordedPath };
    describeFiles();
    play('play');
  });
  let stored = null;
  try { stored = localStorage.getItem('quorvane.keyHelp'); } catch (e) { /* private mode */ }
  setKeyHelp(stored !== 'hidden');
  choosePictureMode();
  takeDroppedFiles();
}
