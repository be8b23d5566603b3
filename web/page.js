// The page around the editor: the screen's size, and the bar that opens local files into the
// browser's store, downloads the document or FONT., starts a new document and offers each save.
'use strict';
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  const FontName = 'FONT.';
  const FontSize = 2066;          // bytes of a font file
  const FontHeaderChecked = 18;   // bytes that every font file begins with, but the version letter
  let documentName = '';          // the document the editor has open
  let savedUrl = '';              // object URL of the latest save's bytes

  function element(id) { return document.getElementById(id); }

  function status(text) { element('status').textContent = text; }

  // The screen at the largest whole multiple of 640 x 480 in device pixels that fits below the
  // bar; where not even 640 x 480 fits, scaled down to fit, smoothed, as the desktop's small
  // window shows it. The pointer's place is read from the canvas's shown size, so clicks land
  // where they show at any scale.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth * ratio;
    const height = (window.innerHeight - element('bar').offsetHeight) * ratio;
    const fit = Math.min(width / 640, height / 480);
    const canvas = element('screen');
    canvas.classList.toggle('shrunk', fit < 1);
    // A shrunk screen is cut to whole CSS pixels, so that it never overflows the window.
    const cssWidth = fit < 1 ? Math.floor(640 * fit / ratio) : 640 * Math.floor(fit) / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = (cssWidth * 3 / 4) + 'px';
  }

  function storePath(name) { return NlHost.StoreDir + '/' + name; }

  function stored(name) { return Module.FS.analyzePath(storePath(name)).exists; }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function downloadStored(name) {
    if (!name || !stored(name)) {
      status(name + ' has not been saved yet.');
      return;
    }
    download(name, Module.FS.readFile(storePath(name)));
  }

  function openDocument(name) {
    window.location.search = '?doc=' + encodeURIComponent(name);
  }

  // Why these bytes are no calculator font, or '' when they are one.
  function fontProblem(bytes) {
    const bundled = Module.FS.readFile(NlHost.BundleDir + '/' + FontName);
    if (bytes.length !== FontSize) return 'a font file has ' + FontSize + ' bytes, this one ' + bytes.length;
    for (let i = 0; i < FontHeaderChecked; i++)
      if (i !== 7 && bytes[i] !== bundled[i]) return 'it does not begin as a calculator font does';
    return '';
  }

  async function openLocalFile(input, asFont) {
    const file = input.files[0];
    input.value = '';
    element('input').focus();
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = asFont ? FontName : file.name;
    if (asFont) {
      const problem = fontProblem(bytes);
      if (problem) {
        status(file.name + ' was not opened: ' + problem + '.');
        return;
      }
    } else {
      const problem = NlHost.badName(name);
      if (problem) {
        status(problem);
        return;
      }
      if (name === FontName) {
        status('Open FONT. with "Open font".');
        return;
      }
    }
    if (stored(name) && !window.confirm('Replace ' + name + ' in the browser\'s store with ' + file.name + '?')) return;
    Module.FS.writeFile(storePath(name), bytes);
    await NlHost.sync(false);
    openDocument(asFont ? documentName : name);
  }

  function newDocument() {
    const name = window.prompt('Name of the new document:', 'nouveau.nl');
    element('input').focus();
    if (name === null) return;
    const problem = NlHost.badName(name) || (name === FontName ? 'FONT. is the font, not a document' : '');
    if (problem) {
      status(problem);
      return;
    }
    if (stored(name) && !window.confirm(name + ' is already in the browser\'s store. Open it?')) return;
    openDocument(name);
  }

  // The documents in the store, for the bar's list (names beginning with a dot are the saver's
  // unfinished files).
  function listStored() {
    const list = element('stored');
    while (list.options.length > 1) list.remove(1);
    const names = Module.FS.readdir(NlHost.StoreDir).filter((name) => !name.startsWith('.') && name !== FontName);
    for (const name of names.sort()) {
      const option = new Option(name, name);
      option.selected = name === documentName;
      list.add(option);
    }
  }

  // A save in the editor: its exact bytes, offered for download.
  function offerSaved(name, bytes) {
    if (savedUrl) URL.revokeObjectURL(savedUrl);
    savedUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = element('saved');
    link.href = savedUrl;
    link.download = name;
    link.textContent = 'Download ' + name + ' as saved (' + bytes.length + ' bytes)';
    link.hidden = false;
  }

  window.addEventListener('resize', fitScreen);
  window.addEventListener('focus', () => element('input').focus());
  // A press anywhere but on the bar or the console lines leaves the keyboard with the editor.
  document.addEventListener('mousedown', (e) => {
    if (e.target.closest('#bar, #console, #end')) return;
    e.preventDefault();
    element('input').focus();
  });
  document.addEventListener('DOMContentLoaded', () => {
    fitScreen();
    element('open-document').addEventListener('change', (e) => openLocalFile(e.target, false));
    element('open-font').addEventListener('change', (e) => openLocalFile(e.target, true));
    element('download-document').addEventListener('click', () => downloadStored(documentName));
    element('download-font').addEventListener('click', () => downloadStored(FontName));
    element('new-document').addEventListener('click', newDocument);
    element('stored').addEventListener('change', (e) => {
      if (e.target.value && e.target.value !== documentName) openDocument(e.target.value);
      element('input').focus();
    });
    element('restart').addEventListener('click', () => window.location.reload());
    for (const button of document.querySelectorAll('#bar button'))
      button.addEventListener('mouseup', () => element('input').focus());
  });
  document.addEventListener('nledit-started', (e) => {
    documentName = e.detail.name;
    element('console').textContent = '';
    fitScreen();
    listStored();
  });
  document.addEventListener('nledit-saved', (e) => {
    offerSaved(e.detail.name, e.detail.bytes);
    listStored();
    fitScreen();   // the bar may have grown a row
  });
  document.addEventListener('nledit-store-failed', () =>
    status('The browser\'s store cannot be used: files last only while this page is open; download them.'));
})();
