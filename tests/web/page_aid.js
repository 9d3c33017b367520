// The page's test aid, loaded only by the test server: runs a case from the query, reports it.
//
// ?mode=play|record starts a run once the page is ready; ?fast runs without waiting for
// retraces; ?keys=N:Code,Code;M:Code types keys once N pictures were shown; ?without=FILE
// removes a data file first; ?open=NAME,NAME drops those files (fetched from /fixture/) on
// the page first; ?layout reports where the picture and the controls are; ?video records a
// video of the run; ?edit opens the path editor. (?build=simd|plain is the page's own.) The outcome goes into #report and
// to POST /report.
import { canvasChecksum } from '../picture.js';
import { controls, started } from '../page.js';
import { errorLines, outputText } from '../output.js';
import { showEditor } from '../editor.js';
import { play } from '../runs.js';
import { events, state } from '../state.js';
import { video } from '../video.js';

const $ = id => document.getElementById(id);
const params = new URLSearchParams(location.search);
const report = {};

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
  for (const id of controls) boxes[id] = box($(id));
  const root = document.scrollingElement;
  return {
    viewport: { width: innerWidth, height: innerHeight },
    scroll: { width: root.scrollWidth, height: root.scrollHeight },
    boxes,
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
  const offered = params.has('video') ? nextEvent(events.videoOffered) : null;
  if (offered) video.start();
  const run = await play(mode, {
    fast: params.has('fast'),
    without: params.get('without'),
    onOpen: typeKeysDue,
    onPicture: run => {
      checksums.push(canvasChecksum());
      typeKeysDue(run);
    },
  });
  Object.assign(report, {
    mode, pictures: run.pictures, checksums, animationFrames: run.animationFrames, status: run.status,
  });
  if (state.recordedPath) report.download = new TextDecoder().decode(state.recordedPath);
  if (offered) report.video = await offered;
}

async function runCase() {
  const poster = await started;
  if (!poster) {
    finish();
    return;
  }
  report.poster = { status: poster.status, checksum: canvasChecksum() };
  const open = (params.get('open') || '').split(',').filter(name => name !== '');
  if (open.length > 0) {
    await dropFixtures(open);
    report.poster = { status: state.posterStatus, checksum: canvasChecksum() };
    report.files = $('files').textContent;
    report.opened = outputText();
    report.openProblem = $('problem').textContent;
  }
  if (params.has('edit')) showEditor(true);
  if (params.has('layout')) report.layout = layoutReport();
  const mode = params.get('mode');
  if (mode === 'play' || mode === 'record') await scriptedRun(mode);
  report.messages = outputText();
  report.errorLines = errorLines();
  report.problem = $('problem').textContent;
  finish();
}

if (['mode', 'layout', 'open'].some(name => params.has(name))) runCase();
