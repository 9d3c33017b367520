// The importer on an OBJ model, run in the page as `quorvane-import NAME data/quorvane.x` would run.
import { addEnding, addOutputLine } from './output.js';
import { loadScript } from './program.js';

let createImporter = null;

// Its messages go to the output; resolves to the object file it writes, or null when it fails.
export async function importModel(name, bytes) {
  if (!createImporter) {
    await loadScript('quorvane-import.js');
    createImporter = window.createImporter;
  }
  const stream = kind => text => addOutputLine(text, kind, true);
  let status = null;  // set when the importer calls exit itself
  const importer = await createImporter({
    print: stream('stdout'), printErr: stream('stderr'), stdin: () => null,
    onExit: code => { status = code; },
  });
  importer.FS.mkdir('data');
  importer.FS.writeFile(name, bytes);
  const returned = importer.callMain([name, 'data/quorvane.x']);
  if (status === null) status = returned;
  if (status !== 0) {
    addEnding('quorvane-import ended with status ' + status);
    return null;
  }
  // This runtime's umask holds every bit, so the file the importer made has no
  // permission bits; the page reads it all the same.
  importer.FS.chmod('data/quorvane.x', 0o644);
  return importer.FS.readFile('data/quorvane.x');
}
