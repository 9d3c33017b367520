// The path editor: the path's keys beside the timeline, each typed, flown, inserted, deleted or
// moved, every edit undone and redone; the path kept across reloads and saved as a spline file.
import { $ } from './dom.js';
import { player, seek, setPathKeys, startAt, frameTime } from './player.js';
import { describeFiles, onBusyChanged } from './runs.js';
import {
  fields, formatSpline, frameParameters, keyFrame, keyRole, leastKeys, mostKeys, numberText, parseSpline,
  poseAt, readNumber,
} from './spline.js';
import { events, state } from './state.js';

const stored = 'quorvane.path';

// The editor's controls, which every layout keeps in view while it is open.
export const editorControls = ['key-list', 'field-x', 'field-yaw', 'key-insert', 'key-delete', 'key-up', 'key-down',
  'key-fly', 'undo', 'redo', 'play-key', 'play-start', 'save-path'];

export const editor = {
  keys: null,      // the path's keys, six number texts each; null when it cannot be read
  problem: '',     // why it cannot be read
  selected: -1,
  history: [],     // the states before each edit: {keys, selected}
  future: [],      // the states undone
  flying: false,
  flyFrom: null,   // the selected key's numbers when flying began
};

// The record keys as the program steps the camera: the field and the single-precision step.
const flyKeys = {
  KeyA: [0, -0.5], KeyD: [0, 0.5], KeyE: [1, -0.5], KeyC: [1, 0.5], KeyS: [2, -0.5], KeyW: [2, 0.5],
  KeyT: [3, 0.05], KeyB: [3, -0.05], KeyY: [4, 0.05], KeyH: [4, -0.05], KeyJ: [5, 0.05], KeyG: [5, -0.05],
};

function text() { return editor.keys ? formatSpline(editor.keys) : ''; }

// The path the page plays becomes the one in the editor (not an edit: the history starts anew).
export function loadPath(bytes) {
  const parsed = parseSpline(new TextDecoder().decode(bytes));
  editor.keys = parsed.keys || null;
  editor.problem = parsed.keys ? '' : `key ${parsed.key}: ${parsed.error}`;
  editor.selected = editor.keys && editor.keys.length > 2 ? 2 : -1;
  editor.history = [];
  editor.future = [];
  editor.flyFrom = null;
  setPathKeys(editor.keys);
  showList();
}

// Keeps the user's path for the next visit to the page (nothing kept for the shipped one).
export function keepPath() {
  try {
    if (state.spline) localStorage.setItem(stored, JSON.stringify({ name: state.spline.name, yours: Boolean(state.spline.yours), text: new TextDecoder().decode(state.spline.bytes) }));
    else localStorage.removeItem(stored);
  } catch (e) { /* private mode: kept for this visit only */ }
}
export function restorePath() {
  try {
    const kept = JSON.parse(localStorage.getItem(stored) || 'null');
    if (kept && typeof kept.text === 'string' && typeof kept.name === 'string') {
      state.spline = { name: kept.name, bytes: new TextEncoder().encode(kept.text), yours: Boolean(kept.yours) };
    }
  } catch (e) { /* nothing kept */ }
}

function apply(keys, selected) {
  editor.keys = keys;
  editor.selected = selected;
  state.spline = { name: 'your path', bytes: new TextEncoder().encode(text()), yours: true };
  keepPath();
  setPathKeys(keys);
  describeFiles();
  showList();
  showKey();
}

// One edit: the keys and the selection after it.
function edit(keys, selected) {
  editor.history.push({ keys: editor.keys, selected: editor.selected });
  editor.future = [];
  apply(keys, selected);
}
export function undo() {
  const before = editor.history.pop();
  if (!before) return;
  editor.future.push({ keys: editor.keys, selected: editor.selected });
  apply(before.keys, before.selected);
  showSelectedFrame();
}
export function redo() {
  const after = editor.future.pop();
  if (!after) return;
  editor.history.push({ keys: editor.keys, selected: editor.selected });
  apply(after.keys, after.selected);
  showSelectedFrame();
}

// The frame that shows key i best: where the camera passes it, else the nearest one.
export function frameOfKey(i) {
  const ts = frameParameters(editor.keys.length);
  if (ts.length === 0) return null;
  const role = keyRole(i, editor.keys.length);
  if (role === 'unused' || i === 1) return 0;
  if (role === 'steer' || role === 'end') return ts.length - 1;
  return keyFrame(i, ts);
}

const roleWords = {
  unused: 'never used',
  steer: 'steers only',
  end: 'reached as play ends',
  passed: '',
};

function showList() {
  const list = $('key-list');
  list.textContent = '';
  $('path-name').textContent = state.spline ? state.spline.name : 'the shipped path';
  const keys = editor.keys;
  $('path-count').textContent = keys ? `${keys.length} ${keys.length === 1 ? 'key' : 'keys'}` : 'cannot be edited';
  if (keys) {
    const ts = frameParameters(keys.length);
    keys.forEach((key, i) => {
      const item = document.createElement('li');
      item.dataset.index = String(i);
      const role = keyRole(i, keys.length);
      item.className = 'key role-' + role + (i === editor.selected ? ' selected' : '');
      item.setAttribute('aria-selected', String(i === editor.selected));
      const frame = role === 'passed' ? keyFrame(i, ts) : null;
      const where = frame === null ? roleWords[role] : `frame ${frame} · ${frameTime(frame)}`;
      item.innerHTML = '<span class="number"></span><span class="where"></span><span class="pose"></span>';
      item.children[0].textContent = String(i);
      item.children[1].textContent = where;
      item.children[2].textContent = key.slice(0, 3).join(', ');
      list.appendChild(item);
    });
  }
  here = -1;
  markHere(player.position);
  showKey();
  const selected = list.querySelector('.selected');
  if (selected && !$('editor').hidden) selected.scrollIntoView({ block: 'nearest' });
}

let here = -1;  // the key marked as the one the picture last passed
function markHere(frame) {
  if (!editor.keys || $('editor').hidden) return;
  const ts = frameParameters(editor.keys.length);
  const key = frame < ts.length ? Math.trunc(ts[frame]) + 1 : -1;  // frame lies from this key to the next
  if (key === here) return;
  const list = $('key-list');
  const before = list.querySelector('li.here'), now = list.querySelector(`li[data-index="${key}"]`);
  if (before) before.classList.remove('here');
  if (now) now.classList.add('here');
  here = key;
}

function showKey() {
  const keys = editor.keys;
  const key = keys && editor.selected >= 0 ? keys[editor.selected] : null;
  fields.forEach((name, f) => {
    const input = $('field-' + name);
    input.disabled = !key;
    input.classList.remove('wrong');
    if (document.activeElement !== input || !key) input.value = key ? key[f] : '';
  });
  let note = '';
  if (!keys) {
    note = `This path cannot be edited (${editor.problem}); it can still be played.`;
  } else if (key) {
    const role = keyRole(editor.selected, keys.length);
    const frame = frameOfKey(editor.selected);
    note = `Key ${editor.selected} (keys 0 to ${keys.length - 1}): ` + ({
      unused: 'the first key is never used by play mode.',
      steer: 'only steers the curve; the camera never passes it.',
      end: `the camera reaches it as play ends, after frame ${frame}.`,
      passed: `the camera passes it at frame ${frame}.`,
    })[role];
  }
  $('key-note').textContent = note;
  const count = keys ? keys.length : 0;
  let limits = '';
  if (keys && count < leastKeys) limits = `A path needs at least ${leastKeys} keys to play; this one has ${count}.`;
  else if (keys && count === leastKeys) limits = `${leastKeys} keys: the least a path plays with, so none can be deleted.`;
  else if (count >= mostKeys) limits = `${mostKeys} keys: the most the program reads, so none can be inserted.`;
  $('editor-note').textContent = limits;
  const idle = !state.busy || state.runMode === 'play';
  $('key-insert').disabled = !keys || count >= mostKeys || !idle;
  $('key-delete').disabled = !key || count <= leastKeys || !idle;
  $('key-up').disabled = !key || editor.selected === 0 || !idle;
  $('key-down').disabled = !key || editor.selected === count - 1 || !idle;
  $('key-fly').disabled = !key || !idle;
  $('undo').disabled = editor.history.length === 0 || !idle;
  $('redo').disabled = editor.future.length === 0 || !idle;
  $('play-key').disabled = !key || frameOfKey(editor.selected) === null || !idle;
  $('play-start').disabled = !keys || player.frames === 0 || !idle;
  const link = $('save-path');
  if (link.href) URL.revokeObjectURL(link.href);
  if (keys) link.href = URL.createObjectURL(new Blob([text()], { type: 'text/plain' }));
  else link.removeAttribute('href');
}

// Shows the selected key's frame, held.
function showSelectedFrame() {
  if (!editor.keys || editor.selected < 0) return;
  const frame = frameOfKey(editor.selected);
  if (frame !== null) seek(frame, false);
}

export function select(i) {
  if (!editor.keys || i < 0 || i >= editor.keys.length) return;
  editor.selected = i;
  editor.flyFrom = null;
  showList();
  showSelectedFrame();
}

export function typeField(f, typed) {
  const key = editor.keys && editor.keys[editor.selected];
  if (!key) return false;
  const read = readNumber(typed);
  if (read.error) {
    $('field-' + fields[f]).classList.add('wrong');
    $('key-note').textContent = `${fields[f]}: ${typed.trim() || 'nothing'} is ${read.error === 'not a number' ? 'not a number' : read.error}; the key is as it was.`;
    return false;
  }
  const written = numberText(read.value);
  if (written === key[f]) return true;
  const keys = editor.keys.slice();
  keys[editor.selected] = key.slice();
  keys[editor.selected][f] = written;
  edit(keys, editor.selected);
  showSelectedFrame();
  return true;
}

// A new key at the camera's pose in the picture, where the picture lies on the path.
export function insertHere() {
  const keys = editor.keys;
  if (!keys || keys.length >= mostKeys) return;
  let at, pose;
  const ts = frameParameters(keys.length);
  if (ts.length > 0) {
    const n = Math.max(0, Math.min(player.position, ts.length - 1));
    at = Math.trunc(ts[n]) + 2;  // frame n lies between keys trunc(t) + 1 and trunc(t) + 2
    pose = poseAt(keys, n).map(numberText);
  } else {
    at = editor.selected >= 0 ? editor.selected + 1 : keys.length;
    pose = editor.selected >= 0 ? keys[editor.selected].slice() : ['0', '-2', '-2.5', '0.1', '0.65', '0'];
  }
  const after = keys.slice();
  after.splice(at, 0, pose);
  edit(after, at);
  showSelectedFrame();
}

export function deleteSelected() {
  const keys = editor.keys;
  if (!keys || editor.selected < 0 || keys.length <= leastKeys) return;
  const after = keys.slice();
  after.splice(editor.selected, 1);
  edit(after, Math.min(editor.selected, after.length - 1));
  showSelectedFrame();
}

export function moveSelected(direction) {
  const keys = editor.keys, i = editor.selected, j = i + direction;
  if (!keys || i < 0 || j < 0 || j >= keys.length) return;
  const after = keys.slice();
  [after[i], after[j]] = [after[j], after[i]];
  edit(after, j);
  showSelectedFrame();
}

// A record key on the selected key's numbers, as record mode steps the camera: one
// single-precision addition; Home goes back to the numbers flying began with.
export function fly(code) {
  const key = editor.keys && editor.keys[editor.selected];
  if (!key) return false;
  let after;
  if (code === 'Home') {
    if (!editor.flyFrom) return true;
    after = editor.flyFrom.slice();
  } else {
    const [f, stepBy] = flyKeys[code];
    after = key.slice();
    after[f] = numberText(Math.fround(Math.fround(Number(key[f])) + Math.fround(stepBy)));
  }
  if (!editor.flyFrom) editor.flyFrom = key.slice();
  if (after.every((t, f) => t === key[f])) return true;
  const keys = editor.keys.slice();
  keys[editor.selected] = after;
  const from = editor.flyFrom;
  edit(keys, editor.selected);
  editor.flyFrom = from;
  showSelectedFrame();
  return true;
}

function setFlying(on) {
  editor.flying = on;
  $('key-fly').setAttribute('aria-pressed', String(on));
  $('key-fly').textContent = on ? 'Flying: record keys' : 'Fly';
}

// The editor's keys, taken before the player's and the program's: true when taken.
export function editorKey(event) {
  if ($('editor').hidden || (state.run && state.run.mode === 'record')) return false;
  const control = event.ctrlKey || event.metaKey;
  if (control && !event.altKey && event.code === 'KeyZ') {
    if (event.shiftKey) redo();
    else undo();
    return true;
  }
  if (control && !event.altKey && event.code === 'KeyY') {
    redo();
    return true;
  }
  if (!editor.flying || control || event.altKey) return false;
  if (event.code === 'Escape') {
    setFlying(false);
    return true;
  }
  if (event.code === 'Home' || flyKeys[event.code]) return fly(event.code);
  return false;
}

export function showEditor(shown) {
  $('editor').hidden = !shown;
  $('edit').setAttribute('aria-expanded', String(shown));
  if (!shown) setFlying(false);
  try { localStorage.setItem('quorvane.editor', shown ? 'shown' : 'hidden'); } catch (e) { /* private mode */ }
  if (shown) showList();
}

export function wireEditor() {
  $('edit').addEventListener('click', () => showEditor($('editor').hidden));
  $('key-list').addEventListener('click', event => {
    const item = event.target.closest('li.key');
    if (item) select(Number(item.dataset.index));
  });
  $('key-list').addEventListener('keydown', event => {
    if (event.code === 'ArrowUp' || event.code === 'ArrowDown') {
      event.preventDefault();
      event.stopPropagation();
      select(editor.selected + (event.code === 'ArrowUp' ? -1 : 1));
    }
  });
  fields.forEach((name, f) => {
    const input = $('field-' + name);
    input.addEventListener('change', () => { if (!typeField(f, input.value)) input.select(); });
    input.addEventListener('keydown', event => {
      if (event.code === 'Enter') input.blur();
      if (event.code === 'Escape') {
        input.value = editor.keys[editor.selected][f];
        input.blur();
      }
    });
  });
  $('key-insert').addEventListener('click', insertHere);
  $('key-delete').addEventListener('click', deleteSelected);
  $('key-up').addEventListener('click', () => moveSelected(-1));
  $('key-down').addEventListener('click', () => moveSelected(1));
  $('key-fly').addEventListener('click', () => {
    setFlying(!editor.flying);
    if (editor.flying) $('key-fly').blur();
  });
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('play-key').addEventListener('click', () => {
    const frame = frameOfKey(editor.selected);
    if (frame !== null) startAt(frame, false);
  });
  $('play-start').addEventListener('click', () => startAt(0, false));
  window.addEventListener(events.posterDrawn, event => {
    const run = event.detail;
    if (run.instance && run.pathBefore && text() !== new TextDecoder().decode(run.pathBefore)) loadPath(run.pathBefore);
  });
  window.addEventListener(events.pathRecorded, event => {
    state.spline = { name: 'your recording', bytes: event.detail, yours: true };
    keepPath();
    describeFiles();
    loadPath(event.detail);
  });
  // The key the picture last passed, marked in the list as the pictures come.
  window.addEventListener(events.pictureShown, event => markHere(event.detail.frame));
  onBusyChanged(showKey);
  let shown = null;
  try { shown = localStorage.getItem('quorvane.editor'); } catch (e) { /* private mode */ }
  showEditor(shown === 'shown');
}
