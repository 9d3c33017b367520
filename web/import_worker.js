// The importer's WebAssembly build, run off the page's thread: one model per worker, its lines
// and the object file it writes posted back to the page, which ends the worker to cancel it.
/* global createImporter, importScripts */
importScripts('quorvane-import.js');

self.onmessage = async event => {
  const { name, bytes } = event.data;
  const stream = kind => text => self.postMessage({ line: text, stream: kind });
  try {
    let status = null;  // set when the importer calls exit itself
    const importer = await createImporter({
      print: stream('stdout'), printErr: stream('stderr'), stdin: () => null,
      onExit: code => { status = code; },
    });
    importer.FS.mkdir('data');
    importer.FS.writeFile(name, bytes);
    const returned = importer.callMain([name, 'data/quorvane.x']);
    if (status === null) status = returned;
    let face = null;
    if (status === 0) {
      // This runtime's umask holds every bit, so the file the importer made has no
      // permission bits; it is read all the same.
      importer.FS.chmod('data/quorvane.x', 0o644);
      face = importer.FS.readFile('data/quorvane.x').slice();
    }
    self.postMessage({ status, face }, face ? [face.buffer] : []);
  } catch (error) {
    self.postMessage({ failure: String(error) });
  }
};
