// What the page's parts share: the build, the files opened in the page and the run going on.
export const state = {
  build: null,           // 'simd' or 'plain'
  createQuorvane: null,  // the build's factory
  module: null,          // the program's compiled module (a promise)
  face: null,            // {name, bytes, imported, maps}; null: the shipped one
  spline: null,          // {name, bytes}; null: the shipped one
  recordedPath: null,    // the path the last record run wrote
  pathBytes: null,       // the path the last poster read (shipped or opened)
  run: null,             // the run going on
  busy: false,           // a run or an import
  importing: false,      // an import goes on (Stop cancels it)
  userRun: false,        // the run going on is one the user asked for
  runMode: null,         // the mode of the user's run, until it has fully ended
  posterStatus: null,    // the status of the last poster run
  size: '1x',            // the size the next run draws at (web/sizes.js)
  shownSize: '1x',       // the size of the run whose picture is shown
};

// The events the page sends on window as it goes, for whatever follows it.
export const events = {
  posterDrawn: 'quorvane-poster-drawn',    // detail: the run
  filesOpened: 'quorvane-files-opened',    // after files picked or dropped were taken in
  importStarted: 'quorvane-import-started',  // detail: the model's name
  videoOffered: 'quorvane-video-offered',  // detail: {type, bytes, width, height}
  pathRecorded: 'quorvane-path-recorded',  // detail: the spline file's bytes
  pictureShown: 'quorvane-picture-shown',  // detail: {frame} of the path, in a play run
};

export function announce(name, detail) {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}
