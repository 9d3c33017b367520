// The program's output box: its lines on standard output and error, the failures marked,
// kept in a fixed place for whoever opens it.
import { $ } from './dom.js';

// The design prints nothing while it works but "DOS MEM: <segment>:0000" on standard
// error when it sets up its transfer buffer; every other line reports a failure (a file
// that cannot be read, a broken path), on whichever stream the design puts it.
export const normalLine = /^DOS MEM: [0-9a-f]+:0000$/;

export function clearOutput() {
  $('output-lines').textContent = '';
  countLines();
}

// The Output button says how many lines there are and whether one reports a failure.
function countLines() {
  const lines = $('output-lines').querySelectorAll('.line:not(.ending)').length;
  const failed = $('output-lines').querySelector('.line.error') !== null;
  $('output-toggle').textContent = lines > 0 ? `Output (${lines})` : 'Output';
  $('output-toggle').classList.toggle('failed', failed);
}

// tool: the line comes from the importer, whose failures are on standard error.
export function addOutputLine(text, stream, tool) {
  const line = document.createElement('div');
  const failure = tool ? stream === 'stderr' : !normalLine.test(text);
  line.className = 'line ' + stream + (failure ? ' error' : '');
  line.textContent = text;
  $('output-lines').appendChild(line);
  countLines();
  $('output-lines').scrollTop = $('output-lines').scrollHeight;
}

// A line of the page's own about the run that printed the lines above it.
export function addEnding(text) {
  const line = document.createElement('div');
  line.className = 'line ending';
  line.textContent = text;
  $('output-lines').appendChild(line);
}

export function outputText() {
  return Array.from($('output-lines').querySelectorAll('.line:not(.ending)'), l => l.textContent + '\n').join('');
}

export function errorLines() {
  return Array.from($('output-lines').querySelectorAll('.line.error'), l => l.textContent);
}
