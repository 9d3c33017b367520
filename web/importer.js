// The importer on an OBJ model, run as `quorvane-import NAME data/quorvane.x` would run, in a
// worker of its own (import_worker.js) so the page goes on while it works, and can cancel it.
import { addEnding, addOutputLine } from './output.js';

let going = null;  // the import going on: {worker, finish}

// Its messages go to the output as they come. Resolves to {face, maps, orbit} (the object file
// it wrote, null when it failed; the height maps beside it by name; the orbit around it) or
// {cancelled: true}; throws when the importer cannot run.
export function importModel(name, bytes) {
  return new Promise((resolve, reject) => {
    const worker = new Worker('import_worker.js');
    const finish = outcome => {
      worker.terminate();
      if (going && going.worker === worker) going = null;
      outcome instanceof Error ? reject(outcome) : resolve(outcome);
    };
    going = { worker, finish };
    worker.onmessage = ({ data }) => {
      if (data.line !== undefined) {
        addOutputLine(data.line, data.stream, true);
      } else if (data.failure !== undefined) {
        finish(new Error(data.failure));
      } else {
        if (data.status !== 0) addEnding('quorvane-import ended with status ' + data.status);
        finish(data.status === 0 ? { face: data.face, maps: data.maps, orbit: data.orbit } : { face: null });
      }
    };
    worker.onerror = event => {
      event.preventDefault();
      finish(new Error(event.message || 'the importer could not be loaded'));
    };
    worker.postMessage({ name, bytes });
  });
}

// Ends the import going on: its worker stops where it is, and nothing it made is kept.
export function cancelImport() {
  if (!going) return;
  addEnding('quorvane-import cancelled');
  going.finish({ cancelled: true });
}
