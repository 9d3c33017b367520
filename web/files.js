// Files opened in the page: a spline file as the path, an object file or an OBJ model as the face.
import { $, setProblem, setStatus } from './dom.js';
import { importModel } from './importer.js';
import { clearOutput } from './output.js';
import { keepPath } from './editor.js';
import { describeFiles, drawPoster, setBusy } from './runs.js';
import { announce, events, state } from './state.js';

// Files picked or dropped: a spline file becomes the path, an object file the face, an
// OBJ model the face through the importer. Then the poster is drawn anew.
export async function openFiles(files) {
  if (state.busy && files.length > 0) setProblem('Files can be opened once the run has ended (Stop ends it).');
  else if (files.length > 0) await openFilesNow(files);
  announce(events.filesOpened);
}

async function openFilesNow(files) {
  setBusy(true);
  clearOutput();
  setProblem('');
  const refused = [];
  for (const file of files) {
    const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.*/, '') || 'model';
    const bytes = new Uint8Array(await file.arrayBuffer());
    const extension = (name.match(/\.([^.]*)$/) || ['', ''])[1].toLowerCase();
    if (extension === 'spl') {
      state.spline = { name: file.name, bytes };
      keepPath();
    } else if (extension === 'x') {
      state.face = { name: file.name, bytes, imported: false };
    } else if (extension === 'obj') {
      setStatus('Importing ' + file.name + '…');
      try {
        const face = await importModel(name, bytes);
        if (face) state.face = { name: file.name, bytes: face, imported: true };
      } catch (error) {
        setProblem('The importer failed on ' + file.name + ': ' + error);
      }
    } else {
      refused.push(file.name);
    }
  }
  if (refused.length > 0) {
    setProblem(refused.join(', ') + ': not a spline file (.spl), an object file (.x) or an OBJ model (.obj).');
  }
  describeFiles();
  setBusy(false);
  await drawPoster();
}

// Back to the shipped face and path: the problems of the files they replace go with them.
export async function useShippedFiles() {
  state.face = state.spline = null;
  keepPath();
  describeFiles();
  clearOutput();
  setProblem('');
  await drawPoster();
}
