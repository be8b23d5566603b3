// Web host, the page's side: input listeners, waits that input ends at once, the canvas, the
// console lines and the browser's store. host_web.cpp calls it; it calls host_web.cpp's exports.
var NlHost = (function () {
  'use strict';
  const StoreDir = '/store';             // the browser's store, the editor's current folder
  const BundleDir = '/bundle';           // the font and samples that come with the page
  const DefaultDocument = 'bienvenue.nl';
  const TextCapacity = 256;              // bytes of host_web.cpp's text buffer
  const LinesType = 'web application/x-nledit-text';   // the clipboard's second type: whole lines in nltool's text form
  const LinesByteLimit = 1 << 20;        // more than the text form of any document: a larger one is not read
  const BrowserKeys = ['F5', 'F11', 'F12'];   // keys the editor gets and the browser keeps too
  const isMac = /Mac/.test(navigator.platform);

  let canvas = null;        // <canvas id="screen">
  let context = null;       // its 2D context
  let image = null;         // ImageData over the host's picture in the program's memory
  let field = null;         // the hidden <textarea id="input"> that has the keyboard focus
  let wake = null;          // ends the pending wait, or null
  let turn = 0;             // number of the latest wait that asked for just a turn
  const channel = new MessageChannel();   // a turn that no timer clamps
  let held = 0;             // mouse buttons pressed on the canvas and not yet released, bits
  let wheel = 0;            // wheel travel not yet given as notches, in notches (down positive)
  let persistent = false;   // the store is kept in IndexedDB
  let syncing = Promise.resolve();   // the store's latest write to IndexedDB
  let reading = null;       // the store's mounting and first read from IndexedDB, once begun
  let ended = false;        // the program has ended
  let afterDeadKey = false; // the latest key was a dead key: the next one's character is the field's to give

  function element(id) { return document.getElementById(id); }

  function woken() {
    NlHost.idleWaits = 0;
    if (wake) wake();
  }

  function passText(text) { stringToUTF8(text, _WebTextBuffer(), TextCapacity); }

  function announce(name, detail) { document.dispatchEvent(new CustomEvent(name, { detail: detail })); }

  // The unshifted letter or digit of a key, as its character code, or 0.
  function letterOf(e) {
    if (e.key.length !== 1) return 0;
    if (/^[a-zA-Z]$/.test(e.key)) return e.key.toLowerCase().charCodeAt(0);
    const digit = /^Digit([0-9])$/.exec(e.code);
    if (digit) return digit[1].charCodeAt(0);
    const code = e.key.charCodeAt(0);
    return code >= 32 && code < 127 ? code : 0;
  }

  // Shift 1, Ctrl 2, Alt 4; AltGr (and the Mac's Option) types the layout's characters: Ctrl+Alt.
  function modsOf(e) {
    let mods = e.shiftKey ? 1 : 0;
    if (e.getModifierState && e.getModifierState('AltGraph')) return mods | 6;
    if (e.ctrlKey) mods |= 2;
    if (e.altKey) mods |= isMac ? 6 : 4;
    return mods;
  }

  // A key that types the character it names gives it at once, in the key's own turn, rather than
  // through the input event that would follow it; the field then gets nothing. A dead key, the
  // key after one and an input method's keys leave their text to the field.
  function typesItself(e, composing) {
    if (composing || afterDeadKey || [...e.key].length !== 1 || e.metaKey) return false;
    const altGraph = (e.getModifierState && e.getModifierState('AltGraph')) || (isMac && e.altKey);
    return altGraph || (!e.ctrlKey && !e.altKey);
  }

  function onKeyDown(e) {
    if (ended) return;
    const composing = e.isComposing || e.keyCode === 229;
    passText(composing ? 'Process' : e.code === 'NumpadEnter' ? 'NumpadEnter' : e.key);
    const taken = _WebKeyDown(composing ? 0 : letterOf(e), modsOf(e));
    const character = typesItself(e, composing);
    afterDeadKey = e.key === 'Dead';
    if ((taken && !e.metaKey && !BrowserKeys.includes(e.key)) || character) e.preventDefault();
    if (character) {
      passText(e.key);
      _WebText();
    }
    woken();
  }

  function onKeyUp() {
    if (ended) return;
    _WebKeyUp();
    woken();
  }

  function typed(text) {
    if (ended || !text) return;
    passText(text);
    _WebText();
    woken();
  }

  // Text comes from the field: typed keys, dead keys and input methods alike.
  function onInput(e) {
    if (e.isComposing) return;
    typed(e.data);
    field.value = '';
  }

  function onCompositionEnd(e) {
    typed(e.data);
    field.value = '';
  }

  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * 640 / r.width), Math.floor((e.clientY - r.top) * 480 / r.height)];
  }

  function buttonBit(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : e.button === 1 ? 2 : -1; }

  function onMouseMove(e) {
    if (ended || (e.target !== canvas && held === 0)) return;
    const p = screenPoint(e);
    _WebMouseMove(p[0], p[1]);
    woken();
  }

  function onMouseDown(e) {
    e.preventDefault();
    field.focus();
    const bit = buttonBit(e);
    if (ended || bit < 0) return;
    held |= 1 << bit;
    const p = screenPoint(e);
    _WebMouseButton(p[0], p[1], bit, 1, modsOf(e));
    woken();
  }

  // A release counts wherever it happens, so that a button never stays down.
  function onMouseUp(e) {
    const bit = buttonBit(e);
    if (ended || bit < 0 || !(held & (1 << bit))) return;
    held &= ~(1 << bit);
    const p = screenPoint(e);
    _WebMouseButton(p[0], p[1], bit, 0, modsOf(e));
    woken();
  }

  // Wheel travel in notches: about 100 pixels or 3 lines each; upward travel pages up.
  function onWheel(e) {
    e.preventDefault();
    if (ended) return;
    wheel += e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY;
    const notches = Math.trunc(wheel);
    if (notches === 0) return;
    wheel -= notches;
    _WebWheel(-notches);
    woken();
  }

  function onBeforeUnload(e) {
    if (ended || !_WebUnsaved()) return;
    e.preventDefault();
    e.returnValue = '';
  }

  // Writes the store to IndexedDB (or reads it with populate), after any write still running.
  function sync(populate) {
    if (!persistent) return syncing;
    syncing = syncing.then(() => new Promise((resolve) => {
      FS.syncfs(populate, (error) => {
        if (error) announce('nledit-store-failed', { error: String(error) });
        resolve();
      });
    }));
    return syncing;
  }

  // The page's own connection to the store, opened before the program's code arrived
  // (index.html), becomes the one IDBFS reads and writes through when it is the store's database
  // at IDBFS's version; any other is closed, and IDBFS opens (or makes) the store itself.
  function adoptStore(db) {
    if (!db) return;
    if (db.name === StoreDir && db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME))
      IDBFS.dbs[StoreDir] = db;
    else
      db.close();
  }

  // Mounts the store and reads it from IndexedDB, once; the page begins it before the program
  // runs, so that the read goes on while the program's code compiles.
  function readStore() {
    if (reading) return reading;
    FS.mkdir(StoreDir);
    try {
      FS.mount(IDBFS, {}, StoreDir);
      persistent = true;
      syncing = syncing.then(() => Module.storeOpening).then(adoptStore);
      reading = sync(true);
    } catch (error) {
      persistent = false;
      announce('nledit-store-failed', { error: String(error) });
      reading = Promise.resolve();
    }
    return reading;
  }

  function badName(name) {
    // The editor takes the name as UTF-8 bytes, at most 255 of them, as a file name.
    if (name === '' || name === '.' || name === '..' || new TextEncoder().encode(name).length > 255 ||
        /[\/\0]/.test(name))
      return 'nledit: "' + name + '" cannot be a document name (no "/", at most 255 bytes)';
    return '';
  }

  return {
    StoreDir: StoreDir,
    BundleDir: BundleDir,
    badName: badName,
    sync: sync,
    synced: function () { return syncing; },
    readStore: readStore,
    presents: 0,            // canvas updates so far
    lastPresentMs: 0,       // time of the latest one (performance.now)
    firstPresentMs: 0,      // time of the first one: the page's start-up
    idleWaits: 0,           // idle waits since the latest input: the second comes after the idle passes

    connect: function () {
      canvas = element('screen');
      field = element('input');
      if (canvas) {
        context = canvas.getContext('2d');
        canvas.addEventListener('mousemove', onMouseMove);
        canvas.addEventListener('mousedown', onMouseDown);
        canvas.addEventListener('contextmenu', (e) => e.preventDefault());
        canvas.addEventListener('wheel', onWheel, { passive: false });
        window.addEventListener('mousemove', onMouseMove);
        window.addEventListener('mouseup', onMouseUp);
      }
      if (field) {
        field.addEventListener('keydown', onKeyDown);
        field.addEventListener('keyup', onKeyUp);
        field.addEventListener('input', onInput);
        field.addEventListener('compositionend', onCompositionEnd);
        field.focus();
      }
      window.addEventListener('beforeunload', onBeforeUnload);
    },

    // Resolves after ms, or at the browser's next turn for 0, or as soon as input comes.
    wait: function (ms, idle) {
      if (idle) this.idleWaits++;
      return new Promise((resolve) => {
        let timer = 0;
        wake = () => { wake = null; clearTimeout(timer); resolve(); };
        if (ms > 0) {
          timer = setTimeout(wake, ms);
        } else {
          const mine = ++turn;
          channel.port1.onmessage = (m) => { if (m.data === mine && wake) wake(); };
          channel.port2.postMessage(mine);
        }
      });
    },

    // The picture's rows in bands differ from the canvas's: bands holds a first row and a
    // count of rows for each.
    present: function (pixels, bands) {
      if (!image || image.data.buffer !== HEAPU8.buffer)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
      for (let i = 0; i < bands.length; i += 2) context.putImageData(image, 0, 0, 0, bands[i], 640, bands[i + 1]);
      this.presents++;
      this.lastPresentMs = performance.now();
      if (this.firstPresentMs === 0) this.firstPresentMs = this.lastPresentMs;
    },

    setTitle: function (title) { document.title = title; },

    // A copy or a cut: the page's clipboard takes the text when the browser lets it; the page
    // says so when it does not (no leave to write the clipboard), until a copy goes through.
    setClipboardText: function (text) {
      navigator.clipboard.writeText(text).then(() => announce('nledit-copied'), () => announce('nledit-copy-refused'));
    },

    // A copy of whole lines: the text, and the lines in nltool's text form as a web custom
    // format, where the browser has those; else the text alone.
    setClipboardLines: function (text, lines) {
      if (typeof ClipboardItem === 'undefined' || !ClipboardItem.supports || !ClipboardItem.supports(LinesType)) {
        this.setClipboardText(text);
        return;
      }
      const item = new ClipboardItem({
        'text/plain': new Blob([text], { type: 'text/plain' }),
        [LinesType]: new Blob([lines], { type: LinesType }),
      });
      navigator.clipboard.write([item]).then(() => announce('nledit-copied'), () => announce('nledit-copy-refused'));
    },

    clipboardText: async function () {
      try {
        return await navigator.clipboard.readText();
      } catch (error) {
        return '';
      }
    },

    // The lines of the clipboard's second type, or '' when it holds none (or may not be read).
    clipboardLines: async function () {
      try {
        for (const item of await navigator.clipboard.read()) {
          if (!item.types.includes(LinesType)) continue;
          const blob = await item.getType(LinesType);
          return blob.size <= LinesByteLimit ? await blob.text() : '';
        }
      } catch (error) {
        // No leave to read, or nothing there: the paste takes the text.
      }
      return '';
    },

    consoleLine: function (line, error) {
      const out = element('console');
      if (out) out.textContent += line + '\n';
      (error ? console.error : console.log)(line);
    },

    consoleClear: function () {
      const out = element('console');
      if (out) out.textContent = '';
    },

    hasCanvas: function () { return canvas !== null && context !== null; },

    showGraphics: function (on) {
      document.body.classList.toggle('graphics', on);
      if (on && field) field.focus();
    },

    // The editor's recovery file changed in the store: written to IndexedDB now, offered nowhere.
    fileKept: function (name) {
      sync(false);
    },

    // A save reached the store: it is written to IndexedDB now, and the page offers its bytes.
    fileSaved: function (name, bytes) {
      sync(false);
      announce('nledit-saved', { name: name, bytes: bytes });
    },

    // Returns 1 with the document's name written at namePtr, or 0 when the name is unusable.
    openStore: async function (namePtr, capacity) {
      const asked = new URLSearchParams(location.search).get('doc');
      const name = asked === null ? DefaultDocument : asked;
      const problem = badName(name);
      if (problem) {
        this.consoleLine(problem, true);
        return 0;
      }
      await readStore();
      let copied = false;
      for (const file of FS.readdir(BundleDir)) {
        const target = StoreDir + '/' + file;
        if (file === '.' || file === '..' || FS.analyzePath(target).exists) continue;
        FS.writeFile(target, FS.readFile(BundleDir + '/' + file));
        copied = true;
      }
      if (copied) sync(false);
      FS.chdir(StoreDir);
      stringToUTF8(name, namePtr, capacity);
      announce('nledit-started', { name: name, persistent: persistent });
      return 1;
    },

    // Whatever the end wrote (emergency copies of unsaved work included) goes to IndexedDB too.
    ended: function (code) {
      ended = true;
      sync(false);
      document.body.classList.remove('graphics');
      document.body.classList.add('ended');
      announce('nledit-ended', { code: code });
    },
  };
})();

// The runtime calls its preInit functions as soon as its library is defined, while the program's
// code is still compiling: the store's read from IndexedDB begins then.
Module.preInit = [].concat(Module.preInit || [], () => NlHost.readStore());

// The page began compiling the program's code as it arrived (index.html): the runtime
// instantiates that module instead of fetching the code again.
if (Module.compiling) {
  Module.instantiateWasm = (imports, receive) => {
    Module.compiling.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance), abort);
    return {};
  };
}
