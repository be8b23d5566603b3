// The page around the editor: the screen's size, the bar (in French or English) that opens local
// files into the browser's store, downloads the document or FONT., starts a new document and
// offers each save, and the service worker that keeps the site for use offline.
'use strict';
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  const FontName = 'FONT.';
  const FontSize = 2066;          // bytes of a font file
  const FontHeaderChecked = 18;   // bytes that every font file begins with, but the version letter
  let documentName = '';          // the document the editor has open
  let savedUrl = '';              // object URL of the latest save's bytes

  // The bar's words: French, as the editor speaks, or English for a browser that prefers it.
  const Words = {
    fr: {
      openDocument: 'Ouvrir un document',
      openDocumentTip: 'Copier un document de cet ordinateur dans le stockage du navigateur et l\'ouvrir',
      openFont: 'Ouvrir une fonte',
      openFontTip: 'Copier une fonte de calculatrice de cet ordinateur dans le stockage du navigateur, comme FONT.',
      downloadDocument: 'Télécharger le document',
      downloadDocumentTip: 'Télécharger le document tel qu\'il a été enregistré en dernier',
      downloadFont: 'Télécharger FONT.',
      downloadFontTip: 'Télécharger FONT. telle qu\'elle a été enregistrée en dernier',
      newDocument: 'Nouveau document',
      stored: 'Documents de ce navigateur',
      storedTip: 'Ouvrir un document gardé dans ce navigateur',
      loading: 'Chargement...',
      restart: 'Recommencer',
      notSaved: (name) => name + ' n\'a pas encore été enregistré.',
      fontSize: (size, length) => 'une fonte a ' + size + ' octets, ce fichier ' + length,
      fontHeader: 'il ne commence pas comme une fonte de calculatrice',
      notOpened: (file, problem) => file + ' n\'a pas été ouvert : ' + problem + '.',
      badName: (name) => '« ' + name + ' » ne peut pas être un nom de document (pas de « / », 255 octets au plus)',
      fontWithOpenFont: 'Ouvrez FONT. avec « Ouvrir une fonte ».',
      replace: (name, file) => 'Remplacer ' + name + ' dans le stockage du navigateur par ' + file + ' ?',
      newName: 'Nom du nouveau document :',
      fontIsNoDocument: 'FONT. est la fonte, pas un document',
      openExisting: (name) => name + ' est déjà dans le stockage du navigateur. L\'ouvrir ?',
      downloadSaved: (name, length) => 'Télécharger ' + name + ' tel qu\'enregistré (' + length + ' octets)',
      storeFailed: 'Le stockage du navigateur est indisponible : les fichiers ne durent que tant que la page est ouverte ; téléchargez-les.',
      updated: 'Une nouvelle version de NL-Edit est installée : elle démarrera au prochain chargement de la page.',
      copyRefused: 'Le navigateur a refusé la copie : permettez à cette page d\'écrire dans le presse-papiers.',
    },
    en: {
      openDocument: 'Open document',
      openDocumentTip: 'Copy a document from this computer into the browser\'s store and open it',
      openFont: 'Open font',
      openFontTip: 'Copy a calculator font from this computer into the browser\'s store as FONT.',
      downloadDocument: 'Download document',
      downloadDocumentTip: 'Download the document as last saved',
      downloadFont: 'Download FONT.',
      downloadFontTip: 'Download FONT. as last saved',
      newDocument: 'New document',
      stored: 'Documents in this browser',
      storedTip: 'Open a document kept in this browser',
      loading: 'Loading...',
      restart: 'Start again',
      notSaved: (name) => name + ' has not been saved yet.',
      fontSize: (size, length) => 'a font file has ' + size + ' bytes, this one ' + length,
      fontHeader: 'it does not begin as a calculator font does',
      notOpened: (file, problem) => file + ' was not opened: ' + problem + '.',
      badName: (name) => '"' + name + '" cannot be a document name (no "/", at most 255 bytes)',
      fontWithOpenFont: 'Open FONT. with "Open font".',
      replace: (name, file) => 'Replace ' + name + ' in the browser\'s store with ' + file + '?',
      newName: 'Name of the new document:',
      fontIsNoDocument: 'FONT. is the font, not a document',
      openExisting: (name) => name + ' is already in the browser\'s store. Open it?',
      downloadSaved: (name, length) => 'Download ' + name + ' as saved (' + length + ' bytes)',
      storeFailed: 'The browser\'s store cannot be used: files last only while this page is open; download them.',
      updated: 'A new version of NL-Edit is installed: it starts the next time the page loads.',
      copyRefused: 'The browser refused the copy: allow this page to write to the clipboard.',
    },
  };

  // The first of French and English among the browser's languages, else French.
  function pageLanguage() {
    for (const tag of navigator.languages || [navigator.language || '']) {
      const language = tag.toLowerCase().split('-')[0];
      if (language in Words) return language;
    }
    return 'fr';
  }

  const language = pageLanguage();
  const words = Words[language];

  function element(id) { return document.getElementById(id); }

  // The page's fixed texts and tooltips in its language.
  function translatePage() {
    document.documentElement.lang = language;
    for (const node of document.querySelectorAll('[data-text]')) node.textContent = words[node.dataset.text];
    for (const node of document.querySelectorAll('[data-title]')) node.title = words[node.dataset.title];
  }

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
      status(words.notSaved(name));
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
    if (bytes.length !== FontSize) return words.fontSize(FontSize, bytes.length);
    for (let i = 0; i < FontHeaderChecked; i++)
      if (i !== 7 && bytes[i] !== bundled[i]) return words.fontHeader;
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
        status(words.notOpened(file.name, problem));
        return;
      }
    } else {
      if (NlHost.badName(name)) {
        status(words.badName(name));
        return;
      }
      if (name === FontName) {
        status(words.fontWithOpenFont);
        return;
      }
    }
    if (stored(name) && !window.confirm(words.replace(name, file.name))) return;
    Module.FS.writeFile(storePath(name), bytes);
    await NlHost.sync(false);
    openDocument(asFont ? documentName : name);
  }

  function newDocument() {
    const name = window.prompt(words.newName, 'nouveau.nl');
    element('input').focus();
    if (name === null) return;
    const problem = NlHost.badName(name) ? words.badName(name) : name === FontName ? words.fontIsNoDocument : '';
    if (problem) {
      status(problem);
      return;
    }
    if (stored(name) && !window.confirm(words.openExisting(name))) return;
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
    link.textContent = words.downloadSaved(name, bytes.length);
    link.hidden = false;
  }

  // The service worker keeps the site in the browser, so that it starts and works offline; it
  // needs a secure page (https, or http on this machine): elsewhere the page needs the network.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const replacing = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (replacing) status(words.updated);
    });
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn('nledit: no service worker:', error));
  }

  window.addEventListener('load', keepForOffline);
  window.addEventListener('resize', fitScreen);
  window.addEventListener('focus', () => element('input').focus());
  // A press anywhere but on the bar or the console lines leaves the keyboard with the editor.
  document.addEventListener('mousedown', (e) => {
    if (e.target.closest('#bar, #console, #end')) return;
    e.preventDefault();
    element('input').focus();
  });
  // The page's texts are put in its language at once (this script comes after the page's
  // elements), before the program starts: its first console lines, which may come before the
  // document has finished loading, are never written over.
  translatePage();
  document.addEventListener('DOMContentLoaded', () => {
    fitScreen();
    // The bar grows a row when a message or a link to a save wraps.
    new ResizeObserver(fitScreen).observe(element('bar'));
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
  // The program draws its first frame in the same task: the bar's list waits until after it.
  document.addEventListener('nledit-started', (e) => {
    documentName = e.detail.name;
    element('console').textContent = '';
    setTimeout(() => {
      fitScreen();
      listStored();
    });
  });
  document.addEventListener('nledit-saved', (e) => {
    offerSaved(e.detail.name, e.detail.bytes);
    listStored();
  });
  document.addEventListener('nledit-store-failed', () =>
    status(words.storeFailed));
  document.addEventListener('nledit-copy-refused', () => status(words.copyRefused));
  document.addEventListener('nledit-copied', () => {
    if (element('status').textContent === words.copyRefused) status('');
  });
})();
