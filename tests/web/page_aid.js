// The page's test aid, loaded only by the test server: runs a case from the query, reports it.
//
// ?mode=play|record starts a run once the page is ready; ?fast runs without waiting for
// retraces; ?keys=N:Code,Code;M:Code types keys once N pictures were shown; ?without=FILE
// removes a data file first; ?open=NAME,NAME drops those files (fetched from /fixture/) on
// the page first; ?layout reports where the picture and the controls are, and what the
// canvas shows; ?video records a video of the run; ?edit opens the path editor; ?speed=S
// plays at that speed. ?seeks=N,next,back,... seeks to frame N, steps a frame on or back,
// each picture's checksum kept. ?edits=select:I,type:FIELD:TEXT,seek:N,insert,delete,up,
// down,fly:CODE,undo,redo drives the editor through its controls, then reports the file it
// saves, plays it, and undoes every edit; ?reload then reloads the page and reports the path
// it kept. ?then=NAME,NAME drops more files once the first were taken in. ?cancel presses
// Stop while the first model is imported. ?shipped presses Shipped files after the files
// were opened. ?touch makes the page
// see a touch screen alone. ?memory=MB gives no instance more memory than that. ?choose=SIZE
// picks that size in the control once the poster is drawn, then reloads the page and reports
// the size and poster it comes back with. ?resize=N:SIZE presses Play and picks SIZE in the
// control once N pictures were shown, and reports the next pictures the run started again
// shows; with ?mode=record it picks SIZE in the recording (see scriptedRun).
// (?build=simd|plain, ?picture=MODE and ?size=SIZE are the page's own.) The outcome goes into
// #report and to POST /report.
import { pacing, retraceMilliseconds } from '../pacing.js';
import { canvas, canvasChecksum, frame, framePixels, pictureLayoutShown, pictureMode } from '../picture.js';
import { controls, started } from '../page.js';
import { errorLines, outputText } from '../output.js';
import { editor, editorControls, frameOfKey, showEditor } from '../editor.js';
import { player, seek, step } from '../player.js';
import { endPlayRun, play } from '../runs.js';
import { sizes } from '../sizes.js';
import { events, state } from '../state.js';
import { video } from '../video.js';

const $ = id => document.getElementById(id);
const params = new URLSearchParams(location.search);
const report = {};

// A touch screen alone, as the page asks the browser about it.
if (params.has('touch')) {
  const media = window.matchMedia.bind(window);
  window.matchMedia = query => query === '(pointer: coarse)' ? { matches: true }
    : query === '(any-pointer: fine)' ? { matches: false } : media(query);
}

// A browser that has no more memory to give than ?memory=MB (in MiB) to any instance.
if (params.has('memory')) {
  const most = Number(params.get('memory')) * 16;  // in WebAssembly pages of 64 KiB
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (this.buffer.byteLength / 65536 + pages > most) throw new RangeError('WebAssembly.Memory.grow(): out of memory');
    return grow.call(this, pages);
  };
}

function parseKeys(text) {
  const groups = [];
  for (const group of text.split(';').filter(g => g !== '')) {
    const [after, names] = group.split(':');
    groups.push({ after: Number(after), names: (names || '').split(',').filter(n => n !== '') });
  }
  return groups;
}

// A scripted key as the browser would deliver it: KeyW types "w", Digit1 "1", Space " ".
function typeKey(code) {
  let key = code;
  if (/^Key[A-Z]$/.test(code)) key = code.slice(3).toLowerCase();
  else if (/^Digit[0-9]$/.test(code)) key = code.slice(5);
  else if (code === 'Space') key = ' ';
  window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true }));
}

// Resolves once the page has fitted the canvas to the box it is laid out in (the page's own
// ResizeObserver does that): the canvas holds as many pixels as its box has device pixels,
// and still does an animation frame later, since on a loaded machine the frame the page is
// shown in may still be taking its size. Observers are told before the frame is painted, so
// the test at each animation frame sees the page's fit for the layout before it.
async function canvasFitted() {
  const fitted = () => {
    const r = canvas.getBoundingClientRect();
    return Math.abs(r.width * devicePixelRatio - canvas.width) <= 1
        && Math.abs(r.height * devicePixelRatio - canvas.height) <= 1;
  };
  const nextFrame = () => new Promise(resolve => requestAnimationFrame(resolve));
  for (let settled = 0; settled < 2;) {
    await nextFrame();
    settled = fitted() ? settled + 1 : 0;
  }
}

// The size chosen in the control, as a user picks it.
function chooseSize(size) {
  $('size').value = size;
  $('size').dispatchEvent(new Event('change'));
}

// The poster's picture: its run's status, checksum and size in pixels, the size control's value.
function posterReport(status) {
  return { status, checksum: canvasChecksum(), width: frame.width, height: frame.height, size: $('size').value };
}

// The next time window hears the event name: its detail.
function nextEvent(name) {
  return new Promise(resolve => window.addEventListener(name, event => resolve(event.detail), { once: true }));
}

function finish() {
  report.query = location.search;
  report.build = state.build;
  if (report.problem === undefined) report.problem = $('problem').textContent;
  const text = JSON.stringify(report);
  const shown = document.createElement('pre');
  shown.id = 'report';
  shown.hidden = true;
  shown.textContent = text;
  document.body.appendChild(shown);
  fetch('/report', { method: 'POST', body: text }).catch(() => {});
}

// The box of each control and of the picture, the viewport, and how far the page scrolls.
function layoutReport() {
  const box = element => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const boxes = { screen: box($('screen')) };
  for (const id of controls.concat(editorControls)) boxes[id] = box($(id));
  // The picture inside the canvas, from device pixels back to CSS pixels.
  const shown = pictureLayoutShown(), screen = boxes.screen;
  if (shown) {
    const across = screen.width / canvas.width, down = screen.height / canvas.height;
    boxes.picture = {
      left: screen.left + shown.x * across, top: screen.top + shown.y * down,
      width: shown.width * across, height: shown.height * down,
    };
    boxes.picture.right = boxes.picture.left + boxes.picture.width;
    boxes.picture.bottom = boxes.picture.top + boxes.picture.height;
  }
  const root = document.scrollingElement;
  return {
    viewport: { width: innerWidth, height: innerHeight },
    scroll: { width: root.scrollWidth, height: root.scrollHeight },
    boxes,
  };
}

// What the canvas shows, read back from it: its size against the screen's device pixels
// under it, and, in the picture's rectangle, how many pixels are not a colour of the frame
// and (for blocks) not the frame pixel their block covers; outside it, how many are not black.
function pictureReport() {
  const shown = pictureLayoutShown();
  const r = canvas.getBoundingClientRect();
  const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const source = framePixels();
  const colours = new Set();
  for (let i = 0; i < source.data.length; i += 4) {
    colours.add(source.data[i] << 16 | source.data[i + 1] << 8 | source.data[i + 2]);
  }
  let barsNotBlack = 0, notFrameColours = 0, notTheirBlock = 0, picturePixels = 0;
  for (let y = 0; y < canvas.height; y += 1) {
    for (let x = 0; x < canvas.width; x += 1) {
      const i = 4 * (y * canvas.width + x);
      const colour = drawn[i] << 16 | drawn[i + 1] << 8 | drawn[i + 2];
      const inside = x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
      if (!inside) {
        barsNotBlack += colour !== 0;
        continue;
      }
      picturePixels += 1;
      notFrameColours += !colours.has(colour);
      if (shown.scaling === 'blocks') {
        const sx = Math.floor((x - shown.x) / shown.blockWidth), sy = Math.floor((y - shown.y) / shown.blockHeight);
        const j = 4 * (sy * source.width + sx);
        notTheirBlock += colour !== (source.data[j] << 16 | source.data[j + 1] << 8 | source.data[j + 2]);
      }
    }
  }
  return {
    mode: pictureMode(), devicePixelRatio, canvas: { width: canvas.width, height: canvas.height },
    frame: { width: source.width, height: source.height },
    box: { width: r.width, height: r.height }, layout: shown,
    picturePixels, notFrameColours, notTheirBlock, barsNotBlack,
  };
}

// Drops the fixtures on the page as a user would, through the drop handler.
async function dropFixtures(names) {
  const transfer = new DataTransfer();
  for (const name of names) {
    const response = await fetch('/fixture/' + name);
    transfer.items.add(new File([await response.blob()], name));
  }
  const opened = nextEvent(events.filesOpened);
  window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  await opened;
}

// A run with the query's keys typed as pictures come, each picture's checksum kept.
async function scriptedRun(mode) {
  const scripted = parseKeys(params.get('keys') || '');
  const checksums = [];
  const typeKeysDue = run => {
    while (scripted.length > 0 && scripted[0].after <= run.pictures) scripted.shift().names.forEach(typeKey);
  };
  // ?resize=N:SIZE in a scripted run: SIZE chosen once N pictures were shown, the words the
  // page says of it kept, and the picture it draws once the run has ended reported.
  const [resizeAfter, resizeTo] = mode === 'record' && params.has('resize') ? params.get('resize').split(':') : [];
  let redrawn = null;
  const offered = params.has('video') ? nextEvent(events.videoOffered) : null;
  if (offered) video.start();
  let opened = null;
  let early = 0;  // pictures shown before their retrace's time on the content clock
  const run = await play(mode, {
    fast: params.has('fast'),
    without: params.get('without'),
    onOpen: run => {
      opened = performance.now();
      typeKeysDue(run);
    },
    onPicture: run => {
      checksums.push(canvasChecksum());
      if (run.pacer && performance.now() < run.pacer.start + run.pictures * retraceMilliseconds) early += 1;
      typeKeysDue(run);
      if (resizeTo && run.pictures === Number(resizeAfter)) {
        redrawn = nextEvent(events.posterDrawn);
        chooseSize(resizeTo);
        report.sizeNote = $('size-note').hidden ? '' : $('size-note').textContent;
      }
    },
  });
  // From the mode set to the end of the run: what the page's pacing bench reports.
  const playedMilliseconds = opened === null ? null : performance.now() - opened;
  Object.assign(report, {
    mode, pictures: run.pictures, checksums, animationFrames: run.animationFrames, status: run.status,
    playedMilliseconds, skippedMilliseconds: run.pacer ? run.pacer.skipped : null, early,
  });
  if (state.recordedPath) report.download = new TextDecoder().decode(state.recordedPath);
  if (offered) report.video = await offered;
  if (redrawn) report.afterRun = posterReport((await redrawn).status);
}

// Play pressed; once N pictures were shown, SIZE chosen: every picture shown until four at the
// new size have been, with its frame and width, then the run ended.
async function resizedRun(after, size) {
  const wanted = sizes[size].width;
  report.shown = [];
  await new Promise(resolve => {
    const heard = event => {
      report.shown.push({ frame: event.detail.frame, checksum: canvasChecksum(), width: frame.width });
      if (report.shown.length === after) chooseSize(size);
      if (report.shown.filter(p => p.width === wanted).length < 4) return;
      window.removeEventListener(events.pictureShown, heard);
      resolve();
    };
    window.addEventListener(events.pictureShown, heard);
    click('play');
  });
  report.resizedWords = $('status').textContent;
  await endPlayRun();
}

// The next picture of frame n a play run shows.
function pictureOf(n) {
  return new Promise(resolve => {
    const heard = event => {
      if (event.detail.frame !== n) return;
      window.removeEventListener(events.pictureShown, heard);
      resolve();
    };
    window.addEventListener(events.pictureShown, heard);
  });
}

function pressTimeline(share) {
  const track = $('timeline-track').getBoundingClientRect();
  const at = { clientX: track.left + share * track.width, clientY: track.top + track.height / 2, pointerId: 1, bubbles: true };
  $('timeline').dispatchEvent(new PointerEvent('pointerdown', at));
  $('timeline').dispatchEvent(new PointerEvent('pointerup', at));
}

async function seeks(steps) {
  report.seeks = [];
  for (const token of steps.split(',')) {
    // click:F presses the timeline at that share of its width, as a pointer would.
    const share = token.startsWith('click:') ? Number(token.slice(6)) : null;
    const frame = token === 'next' ? player.position + 1 : token === 'back' ? player.position - 1
      : share !== null ? Math.round(share * (player.frames - 1)) : Number(token);
    const shown = pictureOf(frame);
    if (token === 'next') step(1);
    else if (token === 'back') step(-1);
    else if (share !== null) pressTimeline(share);
    else seek(frame, false);
    await shown;
    report.seeks.push({ frame, checksum: canvasChecksum(), position: $('position').textContent, words: $('status').textContent });
  }
}

async function savedText() { return (await fetch($('save-path').href)).text(); }

function click(id) {
  if ($(id).disabled) throw new Error(id + ' is disabled');
  $(id).click();
}

// One step of an editing script through the editor's controls; resolves once the picture
// of the key it leaves selected is shown.
async function editStep(token) {
  const [action, ...args] = token.split(':');
  if (action === 'seek') {
    const shown = pictureOf(Number(args[0]));
    seek(Number(args[0]), false);
    await shown;
    return false;
  }
  const doing = {
    select: () => document.querySelector(`#key-list li[data-index="${args[0]}"]`).click(),
    type: () => {
      const input = $('field-' + args[0]);
      input.value = args.slice(1).join(':');
      input.dispatchEvent(new Event('change'));
    },
    insert: () => click('key-insert'),
    delete: () => click('key-delete'),
    up: () => click('key-up'),
    down: () => click('key-down'),
    fly: () => {
      if (!editor.flying) click('key-fly');
      window.dispatchEvent(new KeyboardEvent('keydown', { code: args[0], key: args[0], bubbles: true, cancelable: true }));
    },
    undo: () => click('undo'),
    redo: () => click('redo'),
  }[action];
  const before = editor.history.length;
  doing();
  await pictureOf(frameOfKey(editor.selected));
  return editor.history.length > before;
}

async function editingScript(script) {
  const first = await savedText();
  let edits = 0;
  for (const token of script.split(',')) {
    if (await editStep(token)) edits += 1;
    // The first key selected, before any edit: the frame where the camera passes it.
    if (token.startsWith('select:') && !report.selected) {
      report.selected = { key: editor.selected, frame: player.position, checksum: canvasChecksum() };
    }
  }
  report.edits = edits;
  report.saved = await savedText();
  report.keyNote = $('key-note').textContent;
  report.playLabel = $('play').textContent;
  if (params.has('reload')) {
    sessionStorage.setItem('aid.saved', report.saved);
    location.reload();
    return false;
  }
  // The saved path played in the page, every picture kept.
  await endPlayRun();
  const checksums = [];
  const run = await play('play', { fast: true, onPicture: () => checksums.push(canvasChecksum()) });
  Object.assign(report, { pictures: run.pictures, checksums, status: run.status, words: $('status').textContent });
  let undos = 0;
  while (!$('undo').disabled) {
    await editStep('undo');
    undos += 1;
  }
  report.undos = undos;
  report.undone = await savedText();
  report.firstFile = first;
  return true;
}

async function runCase() {
  const poster = await started;
  if (!poster) {
    finish();
    return;
  }
  const kept = sessionStorage.getItem('aid.saved');
  if (kept !== null) {  // back after the reload: the path the page kept
    sessionStorage.removeItem('aid.saved');
    Object.assign(report, { saved: kept, restored: await savedText(), files: $('files').textContent, playLabel: $('play').textContent });
    finish();
    return;
  }
  const chosen = sessionStorage.getItem('aid.chosen');
  if (chosen !== null) {  // back after the reload: the size the page kept
    sessionStorage.removeItem('aid.chosen');
    Object.assign(report, JSON.parse(chosen), { restored: posterReport(poster.status) });
    finish();
    return;
  }
  report.poster = { status: poster.status, checksum: canvasChecksum() };
  // The poster's size, and what the page said of it (a size it has not the memory for).
  report.posterSize = posterReport(poster.status);
  report.posterProblem = $('problem').textContent;
  if (params.has('choose')) {
    const drawn = nextEvent(events.posterDrawn);
    chooseSize(params.get('choose'));
    report.chosen = posterReport((await drawn).status);
    sessionStorage.setItem('aid.chosen', JSON.stringify(report));
    location.reload();
    return;
  }
  const open = (params.get('open') || '').split(',').filter(name => name !== '');
  if (params.has('cancel')) {
    // Stop pressed once the import's worker is made and the page has drawn a frame since:
    // the page is its own while the importer works, and the import still goes on.
    const started = nextEvent(events.importStarted);
    started.then(() => requestAnimationFrame(() => {
      report.importingWhenStopped = state.importing;
      report.stopEnabled = !$('stop').disabled;
      report.statusWhenStopped = $('status').textContent;
      click('stop');
    }));
  }
  if (open.length > 0) {
    await dropFixtures(open);
    report.poster = { status: state.posterStatus, checksum: canvasChecksum() };
    report.files = $('files').textContent;
    report.opened = outputText();
    report.openProblem = $('problem').textContent;
  }
  const then = (params.get('then') || '').split(',').filter(name => name !== '');
  if (then.length > 0) {
    await dropFixtures(then);
    report.then = {
      poster: { status: state.posterStatus, checksum: canvasChecksum() }, files: $('files').textContent,
      problem: $('problem').textContent, messages: outputText(),
    };
  }
  if (params.has('shipped')) {
    const drawn = nextEvent(events.posterDrawn);
    click('shipped');
    await drawn;
    report.shippedProblem = $('problem').textContent;
    report.shippedFiles = $('files').textContent;
    report.shippedPoster = canvasChecksum();
  }
  if (params.has('edit')) {
    showEditor(true);
    // The picture is drawn anew for the stage's new size as the next frames are laid out.
    await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }
  if (params.has('layout') || params.has('picture')) await canvasFitted();
  if (params.has('layout')) report.layout = layoutReport();
  if (params.has('picture')) report.picture = pictureReport();
  if (params.has('speed')) pacing.speed = Number(params.get('speed'));
  if (params.has('seeks')) await seeks(params.get('seeks'));
  if (params.has('edits') && !(await editingScript(params.get('edits')))) return;
  const mode = params.get('mode');
  if (mode === 'play' || mode === 'record') await scriptedRun(mode);
  if (params.has('resize') && !mode) await resizedRun(Number(params.get('resize').split(':')[0]), params.get('resize').split(':')[1]);
  report.words = $('status').textContent;
  report.playLabel = $('play').textContent;
  report.noKeyboard = !$('no-keyboard').hidden;
  report.messages = outputText();
  report.errorLines = errorLines();
  report.problem = $('problem').textContent;
  finish();
}

if (['mode', 'layout', 'open', 'seeks', 'edits', 'choose', 'resize'].some(name => params.has(name))) runCase();
