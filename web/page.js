// The page's logic: picks the build, draws the poster, runs the program, opens files and records video.
'use strict';
(() => {
  const $ = id => document.getElementById(id);
  const canvas = $('screen');
  const params = new URLSearchParams(location.search);
  // The test aid: ?mode=play|record starts a run once the page is ready; ?fast runs without
  // waiting for retraces; ?keys=N:Code,Code;M:Code types keys once N pictures were shown;
  // ?without=FILE removes a data file first; ?build=simd|plain picks the build;
  // ?open=NAME,NAME drops those files (fetched from /fixture/) on the page first; ?layout
  // reports where the picture and the controls are. The outcome goes into #report and to
  // POST /report.
  const test = {
    active: ['mode', 'layout', 'open'].some(name => params.has(name)),
    mode: params.get('mode'),
    fast: params.has('fast'),
    keys: parseKeys(params.get('keys') || ''),
    without: params.get('without'),
    build: params.get('build'),
    open: (params.get('open') || '').split(',').filter(name => name !== ''),
    layout: params.has('layout'),
  };
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: test.active });
  const controls = ['play', 'record', 'stop', 'fullscreen', 'video', 'open', 'shipped', 'keys'];

  // What the runs use: the build's factory, the files opened in the page (null: the
  // shipped one), the path of the last record run.
  const state = {
    build: null,
    createQuorvane: null,
    module: null,  // the program's compiled module (a promise)
    createImporter: null,
    face: null,    // {name, bytes, imported}
    spline: null,  // {name, bytes}
    recordedPath: null,
    run: null,     // the run going on
    busy: false,   // a run or an import
  };

  function parseKeys(text) {
    const groups = [];
    for (const group of text.split(';').filter(g => g !== '')) {
      const [after, names] = group.split(':');
      groups.push({ after: Number(after), names: (names || '').split(',').filter(n => n !== '') });
    }
    return groups;
  }

  function setProblem(text) { $('problem').textContent = text; }
  function setStatus(text) { $('status').textContent = text; }

  // ---- The program's output -------------------------------------------------------------
  // The design prints nothing while it works but "DOS MEM: <segment>:0000" on standard
  // error when it sets up its transfer buffer; every other line reports a failure (a file
  // that cannot be read, a broken path), on whichever stream the design puts it.
  const normalLine = /^DOS MEM: [0-9a-f]+:0000$/;
  function clearOutput() {
    $('output-lines').textContent = '';
    $('output').hidden = true;
  }
  function addOutputLine(text, stream, tool) {
    const line = document.createElement('div');
    const failure = tool ? stream === 'stderr' : !normalLine.test(text);
    line.className = 'line ' + stream + (failure ? ' error' : '');
    line.textContent = text;
    $('output-lines').appendChild(line);
    $('output').hidden = false;
    $('output').scrollTop = $('output').scrollHeight;
  }
  function addEnding(text) {
    const line = document.createElement('div');
    line.className = 'line ending';
    line.textContent = text;
    $('output-lines').appendChild(line);
  }
  function outputText() {
    return Array.from($('output-lines').querySelectorAll('.line:not(.ending)'), l => l.textContent + '\n').join('');
  }
  function errorLines() {
    return Array.from($('output-lines').querySelectorAll('.line.error'), l => l.textContent);
  }

  // ---- The picture ------------------------------------------------------------------------
  // FNV-1a 64 of the picture as RGB565 pixels, low byte first, read back from the canvas.
  function canvasChecksum() {
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let hi = 0xcbf29ce4, lo = 0x84222325;
    const mix = byte => {
      // hash = (hash ^ byte) * (2^40 + 0x1b3) modulo 2^64, in 32-bit halves.
      lo = (lo ^ byte) >>> 0;
      const low = lo * 0x1b3;
      const carry = Math.floor(low / 0x100000000);
      hi = (Math.imul(hi, 0x1b3) + carry + (lo << 8)) >>> 0;
      lo = low >>> 0;
    };
    for (let i = 0; i < rgba.length; i += 4) {
      const pixel = (rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | rgba[i + 2] >> 3;
      mix(pixel & 0xFF);
      mix(pixel >> 8);
    }
    return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
  }

  let image = null;  // one picture's pixels, reused from picture to picture
  function showPicture(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    video.frame();
  }

  // ---- Video --------------------------------------------------------------------------------
  // The browser's own recorder on a canvas of 1600x1200, the smallest 4:3 size that is a
  // whole multiple of 320x200 both ways (5 and 6), so every pixel keeps its shape.
  const video = {
    recorder: null,
    canvas: null,
    chunks: [],
    supported: typeof MediaRecorder === 'function' && typeof HTMLCanvasElement.prototype.captureStream === 'function',
    type() {
      const types = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'];
      return types.find(t => MediaRecorder.isTypeSupported(t)) || '';
    },
    start() {
      if (!this.canvas) {
        this.canvas = document.createElement('canvas');
        this.canvas.width = 1600;
        this.canvas.height = 1200;
        this.context = this.canvas.getContext('2d', { alpha: false });
        this.context.imageSmoothingEnabled = false;
      }
      this.frame();
      const type = this.type();
      this.chunks = [];
      this.recorder = new MediaRecorder(this.canvas.captureStream(), type ? { mimeType: type, videoBitsPerSecond: 8e6 } : {});
      this.recorder.ondataavailable = event => { if (event.data.size > 0) this.chunks.push(event.data); };
      this.recorder.onstop = () => this.offer();
      this.recorder.start();
      $('video').setAttribute('aria-pressed', 'true');
      $('video').textContent = 'Stop video';
    },
    frame() {
      if (this.recorder) this.context.drawImage(canvas, 0, 0, this.canvas.width, this.canvas.height);
    },
    stop() {
      if (!this.recorder) return;
      const recorder = this.recorder;
      this.recorder = null;
      recorder.stop();
      $('video').setAttribute('aria-pressed', 'false');
      $('video').textContent = 'Save video';
    },
    offer() {
      const type = (this.chunks[0] && this.chunks[0].type) || 'video/webm';
      const blob = new Blob(this.chunks, { type });
      const link = $('download-video');
      if (link.href) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(blob);
      link.download = type.includes('mp4') ? 'quorvane.mp4' : 'quorvane.webm';
      link.textContent = 'Download the video (' + link.download + ', ' + Math.round(blob.size / 1024) + ' KiB)';
      link.hidden = false;
      updateOffers();
      if (test.active) report.video = { type, bytes: blob.size };
    },
  };

  // ---- Runs of the program ------------------------------------------------------------------
  let report = {};
  let afterOpen = null;  // the test aid's wait for the files it dropped

  // A scripted key as the browser would deliver it: KeyW types "w", Digit1 "1", Space " ".
  function typeKey(code) {
    let key = code;
    if (/^Key[A-Z]$/.test(code)) key = code.slice(3).toLowerCase();
    else if (/^Digit[0-9]$/.test(code)) key = code.slice(5);
    else if (code === 'Space') key = ' ';
    window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true }));
  }

  // One run of the program in a fresh instance with the page's files in its data/:
  // mode 'play', 'record', or 'poster' (play mode, its first picture kept).
  // Resolves to {status, pictures, checksums, instance} when the program has ended.
  function runProgram(mode, options = {}) {
    const poster = mode === 'poster';
    const run = { mode, keys: [], pictures: 0, checksums: [], animationFrames: 0, ended: false };
    const scripted = options.keys ? options.keys.slice() : [];
    const typeKeysDue = () => {
      while (scripted.length > 0 && scripted[0].after <= run.pictures) scripted.shift().names.forEach(typeKey);
    };
    const page = {
      keys: run.keys,
      paced: !poster && !options.fast,
      open() { canvas.classList.remove('idle'); typeKeysDue(); },
      close() { if (!poster) canvas.classList.add('idle'); },
      show(rgba, width, height) {
        if (!poster || run.pictures === 0) {
          showPicture(rgba, width, height);
          if (options.checksums) run.checksums.push(canvasChecksum());
        }
        run.pictures += 1;
        // The poster is the first picture: a key then ends play mode, as any key does.
        if (poster && run.pictures === 1) run.keys.push({ code: 'Escape', key: 'Escape', ctrl: false, alt: false, shift: false });
        typeKeysDue();
      },
      setTitle(title) { if (!poster) setStatus(title); },
      // The program waits for a retrace: back to the browser until its next animation frame.
      nextAnimationFrame() {
        run.animationFrames += 1;
        return new Promise(resolve => requestAnimationFrame(resolve));
      },
    };
    const lines = [];
    const print = stream => text => {
      lines.push({ text, stream });
      if (!poster) addOutputLine(text, stream, false);
    };
    state.run = run;
    return new Promise(resolve => {
      const finish = status => {
        if (run.ended) return;
        run.ended = true;
        if (state.run === run) state.run = null;
        run.status = status;
        // The poster's output is shown only when it reports a failure (a broken file).
        if (poster && (status !== 0 || lines.some(l => !normalLine.test(l.text)))) {
          lines.forEach(l => addOutputLine(l.text, l.stream, false));
        }
        resolve(run);
      };
      state.createQuorvane({
        instantiateWasm(imports, receive) {
          state.module.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
            .catch(error => { setProblem('The program could not be loaded: ' + error); finish(null); });
          return {};
        },
        quorvanePage: page,
        print: print('stdout'),
        printErr: print('stderr'),
        stdin: () => null,  // no console input but the page's keys
        onExit: finish,
        onAbort: what => { setProblem('The program stopped: ' + what); finish(null); },
      }).then(instance => {
        run.instance = instance;
        if (state.face) instance.FS.writeFile('data/quorvane.x', state.face.bytes);
        if (state.spline) instance.FS.writeFile('data/quorvane.spl', state.spline.bytes);
        if (options.without) instance.FS.unlink('data/' + options.without);
        run.pathBefore = instance.FS.readFile('data/quorvane.spl');
        instance.runMain(mode === 'record' ? ['record'] : []);
      }).catch(error => {
        setProblem('The program could not be loaded: ' + error);
        finish(null);
      });
    });
  }

  // busy: a run or an import goes on; userRun: a run the user can stop and record.
  function setBusy(busy, userRun = false) {
    state.busy = busy;
    $('play').disabled = $('record').disabled = $('open').disabled = busy;
    $('shipped').disabled = busy || (state.face === null && state.spline === null);
    $('play-recorded').disabled = busy;
    $('stop').disabled = !userRun;
    $('video').disabled = !video.supported || (busy && !userRun);
  }

  async function drawPoster() {
    setBusy(true);
    const run = await runProgram('poster');
    setBusy(false);
    if (run.pictures === 0) {  // the files do not make a picture: no stale one stays
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    state.posterStatus = run.status;
    setStatus(run.status === 0 ? 'Choose Play or Record.' : 'The first frame could not be drawn: see the program output.');
    return run;
  }

  // A run the user (or the test aid) asked for.
  async function play(mode, options = {}) {
    if (state.busy) return null;
    clearOutput();
    setProblem('');
    state.recordedPath = null;
    $('play-recorded').hidden = $('download-path').hidden = true;
    updateOffers();
    document.activeElement && document.activeElement.blur();
    setStatus(mode === 'record' ? 'Recording: the keys below steer the camera.' : 'Playing.');
    setBusy(true, true);
    const run = await runProgram(mode, options);
    setBusy(false);
    video.stop();
    let ending = run.status === null ? 'Stopped.' : `Ended with status ${run.status} after ${run.pictures} pictures.`;
    if (mode === 'record' && run.status === 0 && run.instance) {
      const after = run.instance.FS.readFile('data/quorvane.spl');
      const same = after.length === run.pathBefore.length && after.every((b, i) => b === run.pathBefore[i]);
      if (same) {
        ending += ' No key was written, so the path is as it was.';
      } else {
        offerRecordedPath(after);
        ending += ' The recorded path can be played or downloaded below.';
      }
    }
    if (run.status !== null && run.status !== 0) addEnding('status ' + run.status);
    setStatus(ending);
    document.title = 'quorvane';
    return run;
  }

  function offerRecordedPath(bytes) {
    state.recordedPath = bytes;
    const link = $('download-path');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    $('play-recorded').hidden = link.hidden = false;
    updateOffers();
  }

  function updateOffers() {
    $('offers').hidden = Array.from($('offers').children).every(child => child.hidden);
  }

  // ---- Files opened in the page -------------------------------------------------------------
  function describeFiles() {
    const face = state.face ? (state.face.imported ? `${state.face.name} (imported)` : state.face.name) : 'the shipped face';
    const path = state.spline ? state.spline.name : 'the shipped path';
    $('files').textContent = `Flying around ${face} on ${path}.`;
  }

  // The program's module, compiled once: each run instantiates it afresh, and the code the
  // browser optimised in one run serves the next.
  function compileModule(file) {
    const slowly = () => fetch(file).then(response => response.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
    if (typeof WebAssembly.compileStreaming !== 'function') return slowly();
    return WebAssembly.compileStreaming(fetch(file)).catch(slowly);  // a server may not say application/wasm
  }

  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error(source + ' could not be loaded'));
      document.head.appendChild(script);
    });
  }

  // The importer on an OBJ model, as `quorvane-import NAME data/quorvane.x` would run:
  // its messages go to the output, the object file it writes is the result (null on failure).
  async function importModel(name, bytes) {
    if (!state.createImporter) {
      await loadScript('quorvane-import.js');
      state.createImporter = window.createImporter;
    }
    const stream = kind => text => addOutputLine(text, kind, true);
    let status = null;  // set when the importer calls exit itself
    const importer = await state.createImporter({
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

  // Files picked or dropped: a spline file becomes the path, an object file the face, an
  // OBJ model the face through the importer. Then the poster is drawn anew.
  async function openFiles(files) {
    if (state.busy && files.length > 0) setProblem('Files can be opened once the run has ended (Stop ends it).');
    else if (files.length > 0) await openFilesNow(files);
    if (afterOpen) {  // the test aid waits for the files it dropped
      const done = afterOpen;
      afterOpen = null;
      done();
    }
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

  async function useShippedFiles() {
    state.face = state.spline = null;
    describeFiles();
    clearOutput();
    await drawPoster();
  }

  // ---- Controls ---------------------------------------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(() => {});
  }

  // Keys typed on the page while a run goes on; the program takes them at its next look.
  window.addEventListener('keydown', event => {
    if (event.code === 'Enter' && event.altKey) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (!state.run || state.run.mode === 'poster' || event.metaKey || event.code === 'F12') return;
    event.preventDefault();
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    state.run.keys.push({
      code: event.code, key: event.key,
      ctrl: event.ctrlKey && !altGraph, alt: event.altKey && !altGraph, shift: event.shiftKey,
    });
  });

  function setKeyHelp(shown) {
    $('key-help').hidden = !shown;
    $('keys').setAttribute('aria-expanded', String(shown));
    try { localStorage.setItem('quorvane.keyHelp', shown ? 'shown' : 'hidden'); } catch (e) { /* private mode */ }
  }

  function wireControls() {
    $('play').addEventListener('click', () => play('play'));
    $('record').addEventListener('click', () => play('record'));
    // Stop is Escape typed into the program: it ends play mode, and record mode as designed.
    $('stop').addEventListener('click', () => {
      if (state.run) state.run.keys.push({ code: 'Escape', key: 'Escape', ctrl: false, alt: false, shift: false });
    });
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('video').addEventListener('click', () => {
      if (video.recorder) {
        video.stop();
      } else {
        video.start();
        if (!state.busy) play('play');
      }
    });
    $('open').addEventListener('click', () => $('file-input').click());
    $('file-input').addEventListener('change', () => {
      const files = Array.from($('file-input').files);
      $('file-input').value = '';
      openFiles(files);
    });
    $('shipped').addEventListener('click', () => { if (!state.busy) useShippedFiles(); });
    $('keys').addEventListener('click', () => setKeyHelp($('key-help').hidden));
    $('play-recorded').addEventListener('click', () => {
      if (!state.recordedPath || state.busy) return;
      state.spline = { name: 'the path recorded here', bytes: state.recordedPath };
      describeFiles();
      play('play');
    });
    let stored = null;
    try { stored = localStorage.getItem('quorvane.keyHelp'); } catch (e) { /* private mode */ }
    setKeyHelp(stored !== 'hidden');

    // Files dropped anywhere on the page.
    let depth = 0;
    const dragging = on => { $('stage').classList.toggle('dropping', on); $('drop-hint').hidden = !on; };
    window.addEventListener('dragenter', event => { event.preventDefault(); depth += 1; dragging(true); });
    window.addEventListener('dragleave', () => { depth = Math.max(0, depth - 1); if (depth === 0) dragging(false); });
    window.addEventListener('dragover', event => event.preventDefault());
    window.addEventListener('drop', event => {
      event.preventDefault();
      depth = 0;
      dragging(false);
      openFiles(Array.from((event.dataTransfer && event.dataTransfer.files) || []));
    });
  }

  // ---- Test aid -----------------------------------------------------------------------------
  function finishTest() {
    report.query = location.search;
    report.build = state.build;
    if (report.problem === undefined) report.problem = $('problem').textContent;
    const text = JSON.stringify(report);
    $('report').textContent = text;
    $('report').hidden = false;
    fetch('/report', { method: 'POST', body: text }).catch(() => {});
  }

  // The box of each control and of the picture, the viewport, and how far the page scrolls.
  function layoutReport() {
    const box = element => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const boxes = { screen: box(canvas) };
    for (const id of controls) boxes[id] = box($(id));
    const root = document.scrollingElement;
    return {
      viewport: { width: innerWidth, height: innerHeight },
      scroll: { width: root.scrollWidth, height: root.scrollHeight },
      boxes,
    };
  }

  // Drops the fixtures on the page as a user would, through the drop handler.
  async function dropFixtures(names) {
    const transfer = new DataTransfer();
    for (const name of names) {
      const response = await fetch('/fixture/' + name);
      transfer.items.add(new File([await response.blob()], name));
    }
    const finished = new Promise(resolve => { afterOpen = resolve; });
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    await finished;
  }

  async function runTest(posterRun) {
    report.poster = { status: posterRun.status, checksum: canvasChecksum() };
    if (test.open.length > 0) {
      await dropFixtures(test.open);
      report.poster = { status: state.posterStatus, checksum: canvasChecksum() };
      report.files = $('files').textContent;
      report.opened = outputText();
      report.openProblem = $('problem').textContent;
    }
    if (test.layout) report.layout = layoutReport();
    if (test.mode === 'play' || test.mode === 'record') {
      if (params.has('video')) video.start();
      const run = await play(test.mode, { fast: test.fast, keys: test.keys, without: test.without, checksums: true });
      Object.assign(report, {
        mode: test.mode, pictures: run.pictures, checksums: run.checksums,
        animationFrames: run.animationFrames, status: run.status,
      });
      if (state.recordedPath) report.download = new TextDecoder().decode(state.recordedPath);
      if (params.has('video')) await new Promise(resolve => setTimeout(resolve, 500));
    }
    report.messages = outputText();
    report.errorLines = errorLines();
    report.problem = $('problem').textContent;
    finishTest();
  }

  // ---- Start ----------------------------------------------------------------------------------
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

  async function start() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      setProblem('This browser cannot run WebAssembly, which the demo needs; any current browser can.');
      setStatus('');
      if (test.active) finishTest();
      return;
    }
    if (location.protocol === 'file:') {
      setProblem('Browsers load WebAssembly only from a web server, not from a file: run ' +
                 'python3 -m http.server in build-web/ and open http://localhost:8000/.');
      setStatus('');
      return;
    }
    // The SIMD128 build where the browser runs it, else the plain one.
    state.build = test.build || (hasSimd() ? 'simd' : 'plain');
    try {
      try {
        await loadScript(state.build === 'simd' ? 'quorvane-simd.js' : 'quorvane.js');
      } catch (error) {
        if (state.build !== 'simd' || test.build) throw error;
        state.build = 'plain';
        await loadScript('quorvane.js');
      }
    } catch (error) {
      setProblem('quorvane.js could not be loaded: open the page from a web server, ' +
                 'for example python3 -m http.server in build-web/.');
      setStatus('');
      if (test.active) finishTest();
      return;
    }
    state.createQuorvane = window.createQuorvane;
    state.module = compileModule(state.build === 'simd' ? 'quorvane-simd.wasm' : 'quorvane.wasm');
    wireControls();
    setStatus('Drawing the first frame…');
    const posterRun = await drawPoster();
    if (test.active) runTest(posterRun);
  }

  start();
})();
