// Files opened in the page: a spline file as the path, an object file or a model as the face.
import { $, setProblem, setStatus } from './dom.js';
import { importModel } from './importer.js';
import { clearOutput } from './output.js';
import { keepPath } from './editor.js';
import { describeFiles, drawPoster, setBusy } from './runs.js';
import { announce, events, state } from './state.js';

// The models the importer takes: OBJ itself, the others read by the model library first.
const modelExtensions = ['obj', 'gltf', 'glb', 'stl', 'ply', 'fbx', 'dae'];

// Files picked or dropped: a spline file becomes the path, an object file the face, an
// model the face through the importer, with the height maps it writes for it and, unless
// a spline file comes with it, its orbit as the path. Then the poster is drawn anew; when the
// files make no picture, the face and path from before are put back.
export async function openFiles(files) {
  if (state.busy && files.length > 0) setProblem('Files can be opened once the run has ended (Stop ends it).');
  else if (files.length > 0) await openFilesNow(files);
  announce(events.filesOpened);
}

async function openFilesNow(files) {
  setBusy(true);
  clearOutput();
  setProblem('');
  const before = { face: state.face, spline: state.spline };
  const refused = [];
  const pathOpened = Array.from(files).some(file => /\.spl$/i.test(file.name));
  for (const file of files) {
    const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.*/, '') || 'model';
    const bytes = new Uint8Array(await file.arrayBuffer());
    const extension = (name.match(/\.([^.]*)$/) || ['', ''])[1].toLowerCase();
    if (extension === 'spl') {
      state.spline = { name: file.name, bytes };
      keepPath();
    } else if (extension === 'x') {
      state.face = { name: file.name, bytes, imported: false };
    } else if (modelExtensions.includes(extension)) {
      setStatus('Importing ' + file.name + '… (Stop cancels it)');
      state.importing = true;
      setBusy(true);
      try {
        const importing = importModel(name, bytes);
        announce(events.importStarted, file.name);
        const outcome = await importing;
        if (outcome.face) {
          state.face = { name: file.name, bytes: outcome.face, imported: true, maps: outcome.maps };
          if (!pathOpened) {
            state.spline = { name: file.name + ' orbit', bytes: outcome.orbit };
            keepPath();
          }
        }
        if (outcome.cancelled) setProblem('The import of ' + file.name + ' was cancelled; the face is as it was.');
      } catch (error) {
        setProblem('The importer failed on ' + file.name + ': ' + error);
      }
      state.importing = false;
      setBusy(true);
    } else {
      refused.push(file.name);
    }
  }
  if (refused.length > 0) {
    setProblem(refused.join(', ') + ': not a spline file (.spl), an object file (.x) or a model ('
      + modelExtensions.map(e => '.' + e).join(', ') + ').');
  }
  describeFiles();
  setBusy(false);
  const poster = await drawPoster();
  if (poster.status !== 0 && (state.face !== before.face || state.spline !== before.spline)) {
    // A file that does not make a picture is refused: the scene it would replace is kept.
    const problem = $('problem').textContent;
    state.face = before.face;
    state.spline = before.spline;
    keepPath();
    describeFiles();
    await drawPoster();
    setProblem(problem + ' The face and path from before are kept.');
  }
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
