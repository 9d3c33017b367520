// The page's start: loads the build, takes back the path kept from the last visit, wires the
// controls and draws the poster.
import { controls, wireControls } from './controls.js';
import { setProblem, setStatus } from './dom.js';
import { restorePath } from './editor.js';
import { loadBuild } from './program.js';
import { drawPoster } from './runs.js';

export { controls };

// ?build=simd or ?build=plain takes that build whatever the browser runs.
const wantedBuild = new URLSearchParams(location.search).get('build');

// Resolves to the poster's run once the page is ready, or to null when it cannot run.
async function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    setProblem('This browser cannot run WebAssembly, which the demo needs; any current browser can.');
    setStatus('');
    return null;
  }
  try {
    await loadBuild(wantedBuild === 'simd' || wantedBuild === 'plain' ? wantedBuild : null);
  } catch (error) {
    setProblem('quorvane.js could not be loaded: open the page from a web server, ' +
               'for example python3 -m http.server in build-web/.');
    setStatus('');
    return null;
  }
  restorePath();
  wireControls();
  setStatus('Drawing the first frame…');
  return drawPoster();
}

export const started = start();
