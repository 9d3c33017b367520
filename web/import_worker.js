// The importer's WebAssembly build, run off the page's thread: one model per worker, its lines
// and the data set it writes (the object file, its height maps and its orbit) posted back to
// the page, which ends the worker to cancel it. A model in another format than OBJ is read
// first by the model library built for the page (assimpjs), as the native importer reads it
// with the same library, and handed to the importer as the OBJ model of what it read.
/* global assimpjs, createImporter, glbAsObj, importScripts */
importScripts('quorvane-import.js');

// As `quorvane-import --orbit 20 NAME data/quorvane.x`: the maps beside the object, the path
// around it.
const orbitSeconds = '20';
const reliefMaps = ['bumpmap.raw', 'bump1.raw', 'bump2.raw', 'bump3.raw'];

// The model as OBJ text through the model library, or null (with its line posted) when the
// library cannot read it.
async function readThroughLibrary(name, bytes, stream) {
  try {
    importScripts('assimpjs.js', 'model_scene.js');
  } catch (error) {
    // scripts/web builds the page without the library where npm cannot install it.
    stream('stderr')(name + ': this page was built without its model library, so it opens OBJ files only');
    return null;
  }
  const library = await assimpjs();
  const files = new library.FileList();
  files.AddFile(name, bytes);
  const result = library.ConvertFileList(files, 'glb2');
  if (!result.IsSuccess() || result.FileCount() < 1) {
    stream('stderr')(name + ': the model library cannot read it (' + result.GetErrorCode() + ')');
    return null;
  }
  try {
    return new TextEncoder().encode(glbAsObj(result.GetFile(0).GetContent()));
  } catch (error) {
    stream('stderr')(name + ': ' + error.message);
    return null;
  }
}

self.onmessage = async event => {
  let { name, bytes } = event.data;
  const stream = kind => text => self.postMessage({ line: text, stream: kind });
  try {
    if (!/\.obj$/i.test(name)) {
      const obj = await readThroughLibrary(name, bytes, stream);
      if (!obj) {
        self.postMessage({ status: 1, face: null, maps: {}, orbit: null });
        return;
      }
      name += '.obj';
      bytes = obj;
    }
    let status = null;  // set when the importer calls exit itself
    const importer = await createImporter({
      print: stream('stdout'), printErr: stream('stderr'), stdin: () => null,
      onExit: code => { status = code; },
    });
    importer.FS.mkdir('data');
    importer.FS.writeFile(name, bytes);
    const returned = importer.callMain(['--orbit', orbitSeconds, name, 'data/quorvane.x']);
    if (status === null) status = returned;
    let face = null, orbit = null;
    const maps = {};
    if (status === 0) {
      // This runtime's umask holds every bit, so the files the importer made have no
      // permission bits; they are read all the same.
      const read = path => {
        importer.FS.chmod(path, 0o644);
        return importer.FS.readFile(path).slice();
      };
      face = read('data/quorvane.x');
      for (const map of reliefMaps) maps[map] = read('data/' + map);
      orbit = read('data/quorvane.spl');
    }
    const moved = face ? [face.buffer, orbit.buffer, ...Object.values(maps).map(m => m.buffer)] : [];
    self.postMessage({ status, face, maps, orbit }, moved);
  } catch (error) {
    self.postMessage({ failure: String(error) });
  }
};
