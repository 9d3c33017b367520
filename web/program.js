// The program: its build picked and loaded, and each run of it in a fresh instance.
import { setProblem, setStatus } from './dom.js';
import { addOutputLine, normalLine } from './output.js';
import { animationFrame, createPacer, nextAnimationFrame, pacing, retraceDue } from './pacing.js';
import { canvas, showPicture } from './picture.js';
import { state } from './state.js';

export const escapeKey = { code: 'Escape', key: 'Escape', ctrl: false, alt: false, shift: false };

// Whether this browser validates a module using a SIMD128 instruction: one function
// () -> v128 whose body is i32.const 0, i8x16.splat.
function hasSimd() {
  try {
    return WebAssembly.validate(new Uint8Array([
      0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11]));
  } catch (e) {
    return false;
  }
}

export function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(source + ' could not be loaded'));
    document.head.appendChild(script);
  });
}

// The program's module, compiled once: each run instantiates it afresh, and the code the
// browser optimised in one run serves the next.
function compileModule(file) {
  const slowly = () => fetch(file).then(response => response.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
  if (typeof WebAssembly.compileStreaming !== 'function') return slowly();
  return WebAssembly.compileStreaming(fetch(file)).catch(slowly);  // a server may not say application/wasm
}

// The SIMD128 build where the browser runs it, else the plain one; wanted ('simd' or
// 'plain') takes that one or none. Resolves once the build's glue is loaded; throws when
// it cannot be.
export async function loadBuild(wanted) {
  state.build = wanted || (hasSimd() ? 'simd' : 'plain');
  try {
    await loadScript(state.build === 'simd' ? 'quorvane-simd.js' : 'quorvane.js');
  } catch (error) {
    if (state.build !== 'simd' || wanted) throw error;
    state.build = 'plain';
    await loadScript('quorvane.js');
  }
  state.createQuorvane = window.createQuorvane;
  state.module = compileModule(state.build === 'simd' ? 'quorvane-simd.wasm' : 'quorvane.wasm');
}

// The run is told when its heap cannot grow, the browser having no more memory to give it
// (the program then stops at the allocation): the page can say why.
function watchMemory(instance, run) {
  const memory = Object.values(instance.exports).find(e => e instanceof WebAssembly.Memory);
  if (!memory) return;
  memory.grow = pages => {
    try {
      return WebAssembly.Memory.prototype.grow.call(memory, pages);
    } catch (error) {
      run.outOfMemory = true;
      throw error;
    }
  };
}

// One run of the program in a fresh instance with the page's files in its data/:
// mode 'play', 'record', or 'poster' (play mode, its first picture kept).
// options: fast (no waits for retraces), frames ('FIRST-LAST' or 'FIRST-': only those
// frames of the path), without (a data file removed first), onOpen(run) and
// onPicture(run) (after the screen opened, after each picture shown).
// Resolves to the run, {status, pictures, instance, size, outOfMemory, ...}, when the program
// has ended or the run was abandoned (status null).
export function runProgram(mode, options = {}) {
  const poster = mode === 'poster';
  const run = {
    mode, keys: [], pictures: 0, animationFrames: 0, ended: false, pacer: null, abandon: null, ending: false,
    size: state.size,
  };
  const page = {
    keys: run.keys,
    paced: !poster && !options.fast,
    open() {
      if (run.ended) return;
      // The first mode set starts the clock: retrace 0 begins now (the adapter counts on
      // through a later one, and so does the clock). A play run follows the player's wishes.
      if (!run.pacer) run.pacer = createPacer(performance.now(), mode === 'play' ? pacing : undefined);
      run.pacer.ending = run.ending;
      canvas.classList.remove('idle');
      if (options.onOpen) options.onOpen(run);
    },
    close() { if (!poster && !run.ended) canvas.classList.add('idle'); },
    show(rgba, width, height) {
      if (run.ended) return;
      if (!poster || run.pictures === 0) {
        showPicture(rgba, width, height);
        state.shownSize = run.size;
      }
      run.pictures += 1;
      // The poster is the first picture: a key then ends play mode, as any key does.
      if (poster && run.pictures === 1) run.keys.push(escapeKey);
      if (options.onPicture) options.onPicture(run);
    },
    setTitle(title) { if (!poster && !run.ended) setStatus(title); },
    // The program waits for retrace k: on at once when it has begun by this animation frame.
    retraceDue(k) { return run.ended ? false : retraceDue(run.pacer, k); },
    nextAnimationFrame() {
      if (run.ended) return new Promise(() => {});
      run.animationFrames += 1;
      return nextAnimationFrame().then(t => animationFrame(run.pacer, t));
    },
  };
  const lines = [];
  const print = stream => text => {
    lines.push({ text, stream });
    if (!poster && !run.ended) addOutputLine(text, stream, false);
  };
  state.run = run;
  return new Promise(resolve => {
    const finish = status => {
      if (run.ended) return;
      run.abandon = null;
      run.ended = true;
      if (state.run === run) state.run = null;
      run.status = status;
      // The poster's output is shown only when it reports a failure (a broken file).
      if (poster && (status !== 0 || lines.some(l => !normalLine.test(l.text)))) {
        lines.forEach(l => addOutputLine(l.text, l.stream, false));
      }
      resolve(run);
    };
    // Left where it waits, never woken: its instance goes with its last reference.
    run.abandon = () => {
      run.abandoned = true;
      finish(null);
    };
    const environment = options.frames ? { QUORVANE_FRAMES: options.frames } : {};
    // 320x200 runs as it always has, with no size asked for.
    if (run.size !== '1x') environment.QUORVANE_RESOLUTION = run.size;
    state.createQuorvane({
      preRun: [module => Object.assign(module.ENV, environment)],
      instantiateWasm(imports, receive) {
        state.module.then(module => WebAssembly.instantiate(module, imports).then(instance => {
          watchMemory(instance, run);
          receive(instance, module);
        }))
          .catch(error => { setProblem('The program could not be loaded: ' + error); finish(null); });
        return {};
      },
      quorvanePage: page,
      print: print('stdout'),
      printErr: print('stderr'),
      stdin: () => null,  // no console input but the page's keys
      onExit: finish,
      onAbort: what => {
        setProblem(run.outOfMemory ? 'The program stopped: this browser could not give it more memory.'
          : 'The program stopped: ' + what);
        finish(null);
      },
    }).then(instance => {
      if (run.ended) return;  // abandoned before it began
      run.instance = instance;
      if (state.face) instance.FS.writeFile('data/quorvane.x', state.face.bytes);
      // An imported face's own relief, in place of the shipped face's maps.
      for (const [map, bytes] of Object.entries((state.face && state.face.maps) || {}))
        instance.FS.writeFile('data/' + map, bytes);
      if (state.spline) instance.FS.writeFile('data/quorvane.spl', state.spline.bytes);
      if (options.without) instance.FS.unlink('data/' + options.without);
      run.pathBefore = instance.FS.readFile('data/quorvane.spl');
      instance.runMain(mode === 'record' ? ['record'] : []);
    }).catch(error => {
      if (!run.outOfMemory) setProblem('The program could not be loaded: ' + error);  // else said already
      finish(null);
    });
  });
}
