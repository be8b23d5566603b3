#!/usr/bin/python3
"""The editor in headless Chromium, against the native editor on the headless host.

Each test gives the page real input through the browser driver and the native editor the same
steps (web_reference), then compares the canvas with the native screen pixel for pixel, or the
browser's stored files with the native editor's saved files byte for byte.

Environment: NLEDIT_WEB_SITE (the built site), NLEDIT_WEB_REFERENCE (web_reference),
NLEDIT_ASSETS (a native build folder with FONT. and samples/).
"""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from web_page import LINES_TYPE, Page, start_server

SITE = os.environ["NLEDIT_WEB_SITE"]
REFERENCE = os.environ["NLEDIT_WEB_REFERENCE"]
ASSETS = os.environ["NLEDIT_ASSETS"]

WIDTH, HEIGHT = 640, 480
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def box_middle(c1, r1, c2, r2):
    """The middle of a button given in 8-pixel cells, as the real-window tests click it."""
    return (c1 - 1) * 8 + (c2 * 8 - (c1 - 1) * 8) // 2, (r1 - 1) * 8 + (r2 * 8 - (r1 - 1) * 8) // 2


SAVE_DOCUMENT = box_middle(69, 3, 79, 6)
SAVE_FONT = box_middle(69, 8, 79, 11)
QUIT = box_middle(69, 13, 79, 15)
YES = box_middle(7, 8, 13, 10)
CONTINUE = box_middle(11, 8, 19, 10)
OK = box_middle(22, 11, 30, 13)


def table_glyph(code):
    return 8 * (code % 64 + 1) + 16, 10 * (code // 64 + 1) + 400


def grid_cell(c, r):
    return 81 + 10 * (c - 1) + 7, 81 + 10 * (r - 1) + 7


def click(xy, button=0):
    return "click:%d,%d,%d" % (xy[0], xy[1], button)


def native(folder, document, steps):
    """Runs the native editor in folder; returns its screen (RGB bytes) and its console lines."""
    out = os.path.join(folder, "screen.ppm")
    for kept in (".clipboard", ".clipboard-lines"):
        if os.path.exists(out + kept):
            os.remove(out + kept)
    run = subprocess.run([REFERENCE, out, document] + steps, cwd=folder, capture_output=True,
                         text=True, timeout=60, check=True)
    with open(out, "rb") as f:
        data = f.read()
    # Each page starts with a store of its own: the recovery file that a reference run leaves
    # (its script ends it as a crash would) is not the next run's.
    for name in os.listdir(folder):
        if name.endswith(".nledit-recover"):
            os.remove(os.path.join(folder, name))
    return data[len(b"P6\n640 480\n255\n"):], run.stdout


def native_clipboard(folder):
    """What the native editor's latest run left on its clipboard (None: nothing)."""
    path = os.path.join(folder, "screen.ppm.clipboard")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def native_clipboard_lines(folder):
    """The second type of what the native editor's latest run left on its clipboard: whole lines in
    nltool's text form (None: it holds none)."""
    path = os.path.join(folder, "screen.ppm.clipboard-lines")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def text_cell(column, line):
    """The middle of a character cell of the text area, counted from 1 on the top line shown."""
    return 12 * column + 6, 16 * line + 4


def native_folder(documents=("bienvenue.nl",)):
    folder = tempfile.mkdtemp(prefix="nledit-web-native-")
    shutil.copy(os.path.join(ASSETS, "FONT."), folder)
    for name in documents:
        shutil.copy(os.path.join(ASSETS, "samples", name), folder)
    return folder


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = start_server(SITE)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.page = Page(self.url)
        self.addCleanup(self.page.close)
        self.folder = native_folder(("bienvenue.nl", "symboles.nl"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def assertScreensEqual(self, canvas, expected, what):
        self.assertEqual(len(canvas), len(expected), what)
        differ = [i // 3 for i in range(0, len(expected), 3) if canvas[i:i + 3] != expected[i:i + 3]]
        if differ:
            xs = [i % WIDTH for i in differ]
            ys = [i // WIDTH for i in differ]
            self.fail("%s: %d pixels differ from the native screen, within x %d..%d, y %d..%d"
                      % (what, len(differ), min(xs), max(xs), min(ys), max(ys)))

    def check_against_native(self, steps, what, document="bienvenue.nl", page=None):
        page = page or self.page
        page.steps(steps)
        expected, _ = native(self.folder, document, steps)
        self.assertScreensEqual(page.canvas_rgb(), expected, what)

    def check_more_against_native(self, before, more, what):
        """Gives the page the steps more after the steps before it has had already; the native
        editor gets them all."""
        self.page.steps(more)
        expected, _ = native(self.folder, "bienvenue.nl", before + more)
        self.assertScreensEqual(self.page.canvas_rgb(), expected, what)


class Screen(BrowserTest):
    """The canvas shows what the native framebuffer holds for the same input."""

    def test_start_screen(self):
        self.page.open()
        self.check_against_native([], "start screen")

    def test_typing_and_editing_keys(self):
        self.page.open()
        steps = ["text:Salut é ∫x²", "press:Enter", "text:ab", "press:ArrowUp", "press:Delete",
                 "press:Backspace", "press:End", "press:PageUp", "press:ArrowRight", "text:z"]
        self.check_against_native(steps, "after typing and editing keys")

    def test_desktop_keys_wheel_and_clipboard(self):
        # Ctrl+V pastes the clipboard (the browser asks the user first; the test has leave), a
        # wheel notch down pages down, Ctrl+Z undoes.
        self.page.open()
        steps = ["clipboard:Coll\u00e9 \u03c0\nligne 2", "ctrl:v", "wheel:-1", "ctrl:z", "wheel:-2"]
        self.check_against_native(steps, "after paste, wheel and undo")

    def test_text_click_and_glyph_table_click(self):
        # A click in the text moves the cursor; a left click on a glyph types it; hovering the
        # table shows the code under the pointer. The screen is shown at a whole multiple of its
        # size, and the pointer lands on the same screen pixel at each.
        steps = ["click:200,101", click(table_glyph(131)), click(table_glyph(200)), "move:%d,%d" % table_glyph(77)]
        for window, scale in (((1000, 800), 1), ((1500, 1150), 2)):
            with self.subTest(scale=scale):
                page = Page(self.url, window)
                self.addCleanup(page.close)
                page.open()
                self.assertEqual(page.js("return document.getElementById('screen').getBoundingClientRect().width"),
                                 640 * scale)
                self.check_against_native(steps, "after clicks on the text and the glyph table", page=page)

    def test_a_small_window_shows_the_whole_screen_and_clicks_land_where_they_show(self):
        # Where 640 x 480 does not fit, the screen is shrunk to fit, whole; a click on the text, a
        # glyph of the table and a button acts on the screen pixel under the pointer, which at a
        # scale below one may be a neighbour of the one aimed at (the native editor gets that one).
        targets = [(200, 101), table_glyph(131), table_glyph(200), QUIT]
        for viewport in ((420, 760), (1000, 400)):
            with self.subTest(viewport=viewport):
                page = Page(self.url, viewport=viewport)
                self.addCleanup(page.close)
                page.open()
                left, top, right, bottom, width, height = page.js(
                    "const r = document.getElementById('screen').getBoundingClientRect();"
                    "return [r.left, r.top, r.right, r.bottom, document.documentElement.clientWidth, innerHeight];")
                self.assertEqual((width, height), viewport)
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, width)
                self.assertLessEqual(bottom, height)
                self.assertLess(right - left, 640)
                self.assertTrue(right - left > width - 1 or bottom > height - 1,
                                "the screen fills the window's width or the room below the bar")
                landed = [page.landing(*xy) for xy in targets]
                for xy, there in zip(targets, landed):
                    self.assertLessEqual(max(abs(xy[0] - there[0]), abs(xy[1] - there[1])), 1, xy)
                page.steps([click(xy) for xy in targets[:-1]])   # the typed glyphs' length is shown
                page.steps([click(targets[-1])])
                expected, _ = native(self.folder, "bienvenue.nl", [click(xy) for xy in landed])
                self.assertScreensEqual(page.canvas_rgb(), expected, "after clicks on the shrunk screen")
                # A message in the bar gives it another row, and the screen shrinks to stay whole.
                rows = page.js("return document.getElementById('bar').offsetHeight")
                page.js("document.dispatchEvent(new CustomEvent('nledit-store-failed'))")
                page.wait_for("document.getElementById('bar').offsetHeight > %d" % rows, "the message in the bar")
                self.assertGreater(page.js("return document.getElementById('bar').offsetHeight"), rows)
                self.assertLessEqual(page.js("return document.getElementById('screen').getBoundingClientRect().bottom"),
                                     height)

    def test_glyph_editor(self):
        self.page.open()
        steps = [click(table_glyph(65), 1), click(grid_cell(6, 1)), click(grid_cell(3, 2), 1)]
        self.check_against_native(steps, "in the glyph editor")
        self.check_more_against_native(steps, [click(OK), "text:A"], "after the glyph editor")


class Files(BrowserTest):
    """Saving, reloading and opening files keep exactly the bytes the native editor writes."""

    def test_save_writes_native_bytes_that_survive_a_reload(self):
        self.page.open()
        steps = ["text:Sauv\u00e9 ici", "press:Enter", click(SAVE_DOCUMENT), click(CONTINUE)]
        self.page.steps(steps)
        native(self.folder, "bienvenue.nl", steps)
        with open(os.path.join(self.folder, "bienvenue.nl"), "rb") as f:
            saved = f.read()
        self.assertEqual(self.page.stored("bienvenue.nl"), saved)
        # The save offers exactly the saved bytes for download.
        offered = self.page.js("""
            const link = document.getElementById('saved');
            return link.hidden ? null : [link.download, link.textContent];""")
        self.assertEqual(offered, ["bienvenue.nl", "Download bienvenue.nl as saved (%d bytes)" % len(saved)])
        self.page.js("return NlHost.synced()")   # the write to IndexedDB has ended
        self.page.open()
        self.assertEqual(self.page.stored("bienvenue.nl"), saved)
        self.check_against_native([], "the saved document opened again")

    # Records as IDBFS writes them (path, folder or file mode, contents or none, time in ms): what
    # every earlier build left in a user's store. A folder takes the time of the latest file made
    # in it, as it did when IDBFS read the store: only files keep theirs.
    IDBFS_RECORDS = (
        ("/store/dossier", 0o40777, None, 1500000000000),
        ("/store/dossier/dedans.nl", 0o100666, list(range(256)), 1500000001000),
        ("/store/vide.nl", 0o100666, [], 1600000000000),
        ("/store/été.nl", 0o100666, [0x82, 0x74, 0x82, 0x0D, 0x0A], 1700000000123),
    )

    def test_a_store_idbfs_wrote_loads_whole_with_its_times_and_is_not_written_again(self):
        self.page.open()
        put = """
            const records = arguments[0];
            return new Promise((resolve, reject) => {
              const request = indexedDB.open('/store');
              request.onsuccess = () => {
                const db = request.result;
                const t = db.transaction(['FILE_DATA'], 'readwrite');
                for (const [path, mode, contents, ms] of records) {
                  const entry = { timestamp: new Date(ms), mode: mode };
                  if (contents !== null) entry.contents = new Uint8Array(contents);
                  t.objectStore('FILE_DATA').put(entry, path);
                }
                t.oncomplete = () => { db.close(); resolve(true); };
                t.onerror = () => reject(t.error);
              };
            });"""
        self.assertTrue(self.page.js(put, [list(r) for r in self.IDBFS_RECORDS]))
        self.page.open()
        self.assertTrue(self.page.js("return Module.storeRead.then((read) => read !== null)"),
                        "the page's whole read of the store")
        self.page.js("return NlHost.synced()")
        for path, mode, contents, ms in self.IDBFS_RECORDS:
            with self.subTest(path=path):
                found = self.page.js("""
                    const stat = Module.FS.stat(arguments[0]);
                    return [stat.mode, stat.mtime.getTime(),
                            Module.FS.isFile(stat.mode) ? Array.from(Module.FS.readFile(arguments[0])) : null];""",
                                     path)
                self.assertEqual(found, [mode, ms if contents is not None else found[1], contents])
        # Nothing came back changed: IDBFS would write again a file whose time the load lost.
        times = self.page.js("""
            return new Promise((resolve) => {
              const request = indexedDB.open('/store');
              request.onsuccess = () => {
                const keys = request.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').index('timestamp').openKeyCursor();
                const times = {};
                keys.onsuccess = () => {
                  const cursor = keys.result;
                  if (!cursor) { request.result.close(); resolve(times); return; }
                  times[cursor.primaryKey] = cursor.key.getTime();
                  cursor.continue();
                };
              };
            });""")
        for path, mode, contents, ms in self.IDBFS_RECORDS:
            if contents is not None:
                self.assertEqual(times[path], ms, path)

    def test_font_save_writes_native_bytes(self):
        self.page.open()
        steps = [click(table_glyph(66), 1), click(grid_cell(1, 1)), click(grid_cell(6, 8)), click(OK),
                 click(SAVE_FONT), click(CONTINUE)]
        self.page.steps(steps)
        native(self.folder, "bienvenue.nl", steps)
        with open(os.path.join(self.folder, "FONT."), "rb") as f:
            saved = f.read()
        with open(os.path.join(ASSETS, "FONT."), "rb") as f:
            self.assertNotEqual(saved, f.read(), "the glyph edit changed nothing")
        self.assertEqual(self.page.stored("FONT."), saved)
        self.assertEqual(self.page.js("return document.getElementById('saved').download"), "FONT.")

    def test_open_local_document(self):
        self.page.open()
        local = os.path.join(self.folder, "mine.nl")
        shutil.copy(os.path.join(ASSETS, "samples", "symboles.nl"), local)
        self.page.driver.find_element("id", "open-document").send_keys(local)
        self.page.wait_for("location.search === '?doc=mine.nl' && document.body.classList.contains('graphics')",
                           "the opened document")
        self.page.settle()
        self.assertEqual(self.page.stored("mine.nl"), open(local, "rb").read())
        self.check_against_native([], "the opened document", "mine.nl")

    def test_open_local_font(self):
        self.page.open()
        font = bytearray(self.page.stored("FONT."))
        font[18 + 8 * ord("B")] ^= 0x3F   # the first row of glyph "B" inverted
        local = os.path.join(self.folder, "myfont")
        with open(local, "wb") as f:
            f.write(font)
        self.page.js("window.beforeOpening = true")
        self.page.driver.find_element("id", "open-font").send_keys(local)
        alert = self.page.alert("the question whether to replace FONT.")
        self.assertEqual(alert.text, "Replace FONT. in the browser's store with myfont?")
        alert.accept()
        self.page.wait_for("!window.beforeOpening && document.body.classList.contains('graphics')",
                           "the editor with the new font")
        self.page.settle()
        self.assertEqual(self.page.stored("FONT."), bytes(font))
        shutil.copy(local, os.path.join(self.folder, "FONT."))
        self.check_against_native([], "the document in the opened font")

    def test_a_file_that_is_no_font_is_refused_and_the_font_kept(self):
        self.page.open()
        bad = os.path.join(self.folder, "FONT.")
        font = self.page.stored("FONT.")
        with open(bad, "wb") as f:
            f.write(font[:100])
        self.page.driver.find_element("id", "open-font").send_keys(bad)
        self.page.wait_for("document.getElementById('status').textContent !== ''", "the refusal")
        self.assertIn("was not opened", self.page.js("return document.getElementById('status').textContent"))
        self.assertEqual(self.page.stored("FONT."), font)

    def test_new_document_and_unusable_names(self):
        listed = "return Array.from(document.getElementById('stored').options).slice(1).map((o) => o.value)"
        self.page.open("?doc=nouveau.nl")
        self.check_against_native([], "a new document", "nouveau.nl")
        self.assertIsNone(self.page.stored("nouveau.nl"))
        self.assertEqual(self.page.js(listed), ["bienvenue.nl", "symboles.nl"])
        # Once saved it is in the store and in the bar's list.
        self.page.steps(["text:n", click(SAVE_DOCUMENT), click(CONTINUE)])
        self.assertIsNotNone(self.page.stored("nouveau.nl"))
        self.assertEqual(self.page.js(listed), ["bienvenue.nl", "nouveau.nl", "symboles.nl"])
        # A name the store cannot hold as it is: with a folder, or too long once in UTF-8 (200 "é"
        # are 400 bytes, which a cut would turn into another name).
        for query, name in (("dossier%2Fnom.nl", "dossier/nom.nl"), ("%C3%A9" * 200, "\u00e9" * 200)):
            with self.subTest(name=name[:20]):
                self.page.open("?doc=" + query)
                self.assertIn('"%s" cannot be a document name' % name, self.page.console_text())
                self.assertTrue(self.page.js("return document.body.classList.contains('ended')"))

    def test_the_bar_speaks_french_or_the_browsers_english(self):
        # French, as the editor speaks, unless English comes first of the two in the browser's
        # languages.
        cases = (("fr-FR,fr", "fr"), ("en-GB,en", "en"), ("de-DE,de,en-US,fr", "en"), ("de-DE,de", "fr"),
                 ("es-ES,fr-CA,en", "fr"))
        texts = {"fr": ("Télécharger le document", "Copier un document de cet ordinateur dans le stockage du "
                        "navigateur et l'ouvrir", "nouveau.nl n'a pas encore été enregistré."),
                 "en": ("Download document", "Copy a document from this computer into the browser's store "
                        "and open it", "nouveau.nl has not been saved yet.")}
        for languages, language in cases:
            with self.subTest(languages=languages):
                page = Page(self.url, languages=languages)
                self.addCleanup(page.close)
                page.open("?doc=nouveau.nl")
                page.driver.find_element("id", "download-document").click()
                self.assertEqual(page.js("""return [document.documentElement.lang,
                    document.getElementById('download-document').textContent,
                    document.querySelector('#open-document').parentElement.title,
                    document.getElementById('status').textContent]"""), [language, *texts[language]])


def drag(start, end):
    """A press of the left button at start dragged to end and released there."""
    return ["move:%d,%d" % start, "down:0", "move:%d,%d" % ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2),
            "move:%d,%d" % end, "up:0"]


class Selecting(BrowserTest):
    """Selecting, copying, cutting and finding in the page: the selection is drawn over the canvas
    as the native hosts draw it, and the page's clipboard gets what the native one gets."""

    SELECTIONS = (
        ("Shift+arrows", ["press:ArrowDown", "press:ArrowDown"] + ["shift:ArrowRight"] * 5 + ["shift:ArrowDown"]),
        ("Shift+End and Shift+Home backwards", ["press:ArrowDown", "press:End", "shift:Home", "shift:ArrowUp"]),
        ("Shift+Page Down", ["shift:PageDown"]),
        ("a drag", drag(text_cell(3, 3), text_cell(20, 6))),
        ("a drag up and to the left", drag(text_cell(30, 9), text_cell(2, 4))),
        ("a click, then Shift+click", [click(text_cell(5, 2)), "shiftclick:%d,%d" % text_cell(12, 5)]),
        ("Shift+arrows, then Shift+click", ["press:ArrowDown"] + ["shift:ArrowRight"] * 3 +
         ["shiftclick:%d,%d" % text_cell(8, 4)]),
        ("Ctrl+A", ["ctrl:a"]),
        ("a selection taken away by Esc", ["shift:ArrowDown", "press:Escape"]),
    )

    def test_selections_show_as_the_native_overlay(self):
        for name, steps in self.SELECTIONS:
            with self.subTest(name):
                self.page.open()
                self.check_against_native(steps, "after " + name)

    def test_a_selection_differs_from_the_plain_screen(self):
        # The overlay is drawn at all: a picture with a selection is not the one without.
        self.page.open()
        plain = self.page.canvas_rgb()
        self.page.steps(["shift:ArrowDown"])
        self.assertNotEqual(self.page.canvas_rgb(), plain)

    # Each copy: its steps, the text expected (None: whatever the native editor copied) and
    # whether it is of whole lines, which the clipboard holds in nltool's text form as well.
    COPIES = (
        ("within a line", ["press:ArrowDown", "press:ArrowDown"] + ["shift:ArrowRight"] * 6, "Ce doc", False),
        ("across lines with accents", [click(text_cell(30, 3)), "shiftclick:%d,%d" % text_cell(8, 5)], None, False),
        ("whole lines", ["press:ArrowDown", "press:ArrowDown", "shift:ArrowDown", "shift:ArrowDown"], None, True),
        ("whole lines with their attributes", [click(text_cell(1, 8))] + ["shift:ArrowDown"] * 3, None, True),
        ("all", ["ctrl:a"], None, False),
    )

    def test_copy_puts_the_native_text_on_the_pages_clipboard(self):
        for name, steps, expected, whole in self.COPIES:
            with self.subTest(name):
                self.page.open()
                self.page.allow_clipboard()
                self.page.js("return navigator.clipboard.writeText('before')")
                steps = steps + ["ctrl:c"]
                self.page.steps(steps)
                native(self.folder, "bienvenue.nl", steps)
                copied = native_clipboard(self.folder)
                self.assertIsNotNone(copied, "the native editor copied nothing")
                if expected is not None:
                    self.assertEqual(copied, expected)
                self.assertEqual(self.page.clipboard(), copied)
                lines = native_clipboard_lines(self.folder)
                self.assertEqual(lines is not None, whole, "the native editor's second type")
                self.assertEqual(self.page.clipboard_lines(), lines)
                self.assertEqual(LINES_TYPE in self.page.clipboard_types(), whole)
                if name.endswith("attributes"):
                    self.assertEqual(lines.splitlines()[0][:2], "\\B", "the bold line's attribute")

    def test_lines_another_editor_copied_paste_with_their_attributes(self):
        self.page.open()
        # On a line without attributes, which a paste of text alone splits and keeps as it is.
        steps = [click(text_cell(1, 3)), "clipboardlines:Gras \u03c0\n\t\\B\\IGras \u03c0\n", "ctrl:v"]
        self.check_against_native(steps, "after pasting the lines")
        with_attributes = self.page.canvas_rgb()
        # The same text alone pastes without them.
        more = ["ctrl:z", "clipboard:Gras \u03c0\n", "ctrl:v"]
        self.check_more_against_native(steps, more, "after pasting the text alone")
        self.assertTrue(self.page.canvas_rgb() != with_attributes, "the text alone pasted the attributes too")

    def test_a_copy_the_browser_refuses_says_so_in_the_bar(self):
        for name, steps in (("whole lines", ["shift:ArrowDown", "ctrl:c"]),
                            ("within a line", ["shift:ArrowRight", "shift:ArrowRight", "ctrl:c"])):
            with self.subTest(name):
                self.page.open()
                self.page.deny_clipboard()
                self.check_against_native(steps, "the screen after a refused copy")
                self.page.wait_for("document.getElementById('status').textContent.startsWith("
                                   "'The browser refused the copy')", "the refusal in the bar")
                # Given leave, the next copy goes through and the bar's word goes.
                self.page.allow_clipboard()
                self.page.steps(["ctrl:c"])
                self.page.wait_for("document.getElementById('status').textContent === ''", "the refusal gone")
                self.assertNotEqual(self.page.clipboard(), "")

    def test_cut_then_save_writes_the_native_bytes(self):
        self.page.open()
        self.page.allow_clipboard()
        steps = [click(text_cell(1, 3)), "shift:ArrowDown", "shift:ArrowDown", "shift:ArrowRight", "ctrl:x",
                 click(SAVE_DOCUMENT), click(CONTINUE)]
        self.page.steps(steps)
        native(self.folder, "bienvenue.nl", steps)
        self.assertEqual(self.page.clipboard(), native_clipboard(self.folder))
        with open(os.path.join(self.folder, "bienvenue.nl"), "rb") as f:
            saved = f.read()
        with open(os.path.join(ASSETS, "samples", "bienvenue.nl"), "rb") as f:
            self.assertLess(len(saved), len(f.read()), "the cut took nothing out")
        self.assertEqual(self.page.stored("bienvenue.nl"), saved)
        # What was cut pastes back (the native editor starts again from the document as it was).
        shutil.copy(os.path.join(ASSETS, "samples", "bienvenue.nl"), self.folder)
        self.check_more_against_native(steps, ["ctrl:v"], "after pasting the cut text back")

    def test_find_goes_to_a_word_on_another_page(self):
        self.page.open()
        steps = ["ctrl:f", "text:hiver"]
        self.check_against_native(steps, "the find field")
        self.check_more_against_native(steps, ["press:Enter"], "the word found on the last line")
        steps += ["press:Enter"]
        self.check_more_against_native(steps, ["press:Escape", "press:F3", "shift:F3"], "after F3 and Shift+F3")
        self.assertEqual(self.page.js("return document.title"), "bienvenue.nl - ligne 31 - nledit")
        for name, steps in (("Ctrl+G", ["ctrl:g", "text:12", "press:Enter"]),
                            ("Ctrl+R", ["ctrl:r", "text:le", "press:Tab", "text:LE"])):
            with self.subTest(name):
                self.page.open()
                self.check_against_native(steps, "after " + name)

    def test_the_browser_leaves_the_editors_keys_to_it(self):
        # Ctrl+F, Ctrl+R (the browser's find and reload) and the others are the editor's: the page
        # keeps the browser from acting on them, and stays loaded.
        self.page.open()
        self.page.allow_clipboard()
        self.page.js("""window.prevented = [];
            window.addEventListener('keydown', (e) => {
                if (!['Shift', 'Control'].includes(e.key)) window.prevented.push([e.key, e.defaultPrevented]); });""")
        keys = ["ctrl:f", "press:Escape", "ctrl:g", "press:Escape", "ctrl:r", "press:Escape", "ctrl:a", "ctrl:c",
                "ctrl:x", "press:F3", "press:Escape", "shift:F3", "press:Escape", "ctrl:z"]
        self.page.steps(keys)
        seen = self.page.js("return window.prevented")
        self.assertEqual([key for key, prevented in seen if not prevented], [])
        self.assertEqual([key.lower() for key, _ in seen],
                         ["f", "escape", "g", "escape", "r", "escape", "a", "c", "x", "f3", "escape", "f3", "escape",
                          "z"])
        self.check_against_native(keys, "after the editor's keys")


class Ending(BrowserTest):
    def test_quit_dialog_and_exit_line(self):
        self.page.open()
        steps = [click(QUIT)]
        self.check_against_native(steps, "the quit dialog")
        steps = [click(QUIT), click(YES)]
        self.page.step(click(YES))
        self.page.wait_for("document.body.classList.contains('ended')", "the end of the program")
        _, console = native(self.folder, "bienvenue.nl", steps)
        self.assertEqual(self.page.console_text().strip("\n"), console.strip("\n"))
        self.assertIn(" NL-Edit , V1.3 - 21/02/96 , ", console)
        self.page.driver.find_element("id", "restart").click()
        self.page.wait_for("document.body.classList.contains('graphics')", "the editor to start again")

    def test_leaving_asks_first_only_with_unsaved_work(self):
        # The browser shows its own question when the page's beforeunload handler cancels the event.
        asks = """const e = new Event('beforeunload', {cancelable: true});
                  window.dispatchEvent(e); return e.defaultPrevented;"""
        self.page.open()
        self.assertFalse(self.page.js(asks), "nothing changed yet")
        self.page.steps(["text:x"])
        self.assertTrue(self.page.js(asks), "the document changed")
        self.page.steps([click(SAVE_DOCUMENT), click(CONTINUE)])
        self.assertFalse(self.page.js(asks), "the document was saved")
        self.page.steps([click(table_glyph(65), 1), click(grid_cell(1, 1)), click(OK)])
        self.assertTrue(self.page.js(asks), "the font changed")


RECOVERY = ".bienvenue.nl.nledit-recover"


class Recovery(BrowserTest):
    """Unsaved work kept in the browser's store survives a reload and a tab closed: at the next
    start the editor offers it, " Oui" brings it back as unsaved changes, " Non" keeps it as an
    emergency copy; each screen and file as the native editor gives them from the same file."""

    TYPED = ["text:Repris apr\u00e8s coup", "press:Enter", "text:\u00e9t\u00e9"]

    def type_and_keep(self, page):
        """Types into a fresh page until its recovery file is written and in IndexedDB."""
        page.open()
        page.steps(self.TYPED)
        page.wait_for("Module.FS.analyzePath(NlHost.StoreDir + '/%s').exists" % RECOVERY, "the recovery file")
        page.js("return NlHost.synced()")
        recovery = page.stored(RECOVERY)
        self.assertIsNotNone(recovery)
        return recovery

    def reopen(self, page, how):
        """The page loaded again (how "reload") or a new tab on the site after the old one closed."""
        if how == "reload":
            page.open()
            return
        old = page.driver.current_window_handle
        page.driver.switch_to.new_window("tab")
        new = page.driver.current_window_handle
        page.driver.switch_to.window(old)
        page.driver.close()
        page.driver.switch_to.window(new)
        page.open()

    def native_with(self, recovery, steps):
        """The native editor's screen when it starts beside the browser's recovery file."""
        with open(os.path.join(self.folder, RECOVERY), "wb") as f:
            f.write(recovery)
        return native(self.folder, "bienvenue.nl", steps)[0]

    ANSWERS = (("reload", "o"), ("reload", "n"), ("new tab", "o"), ("new tab", "n"))

    def test_the_work_is_offered_again_and_each_answer_keeps_it(self):
        with open(os.path.join(ASSETS, "samples", "bienvenue.nl"), "rb") as f:
            original = f.read()
        for how, answer in self.ANSWERS:
            with self.subTest(how=how, answer=answer):
                page = Page(self.url)
                self.addCleanup(page.close)
                recovery = self.type_and_keep(page)
                self.reopen(page, how)
                self.assertScreensEqual(page.canvas_rgb(), self.native_with(recovery, []), "the start-up question")
                page.steps(["text:" + answer])
                expected = self.native_with(recovery, ["text:" + answer])
                self.assertScreensEqual(page.canvas_rgb(), expected, "after the answer " + answer)
                self.assertEqual(page.stored("bienvenue.nl"), original, "the document itself is untouched")
                if answer == "o":
                    # Unsaved changes: the title's mark, the question before leaving, and a save
                    # writes what the native editor writes after the same answer.
                    self.assertTrue(page.js("return document.title").startswith("*"), page.js("return document.title"))
                    self.assertTrue(page.js("""const e = new Event('beforeunload', {cancelable: true});
                                               window.dispatchEvent(e); return e.defaultPrevented;"""))
                    save = [click(SAVE_DOCUMENT), click(CONTINUE)]
                    page.steps(save)
                    self.native_with(recovery, ["text:o"] + save)
                    with open(os.path.join(self.folder, "bienvenue.nl"), "rb") as f:
                        self.assertEqual(page.stored("bienvenue.nl"), f.read())
                    self.assertNotEqual(page.stored("bienvenue.nl"), original)
                else:
                    self.assertIsNone(page.stored(RECOVERY))
                    copy = page.stored("bienvenue.nl.save")
                    self.assertIsNotNone(copy, "no emergency copy")
                    self.native_with(recovery, ["text:n"])
                    with open(os.path.join(self.folder, "bienvenue.nl.save"), "rb") as f:
                        self.assertEqual(copy, f.read())
                # Either answer is kept in IndexedDB: the next start asks nothing, the copy stays.
                page.js("return NlHost.synced()")
                page.open()
                self.assertScreensEqual(page.canvas_rgb(), native(self.folder, "bienvenue.nl", [])[0], "the next start")
                if answer == "n":
                    self.assertEqual(page.stored("bienvenue.nl.save"), copy)
                for name in ("bienvenue.nl", "bienvenue.nl.save"):
                    if os.path.exists(os.path.join(self.folder, name)):
                        os.remove(os.path.join(self.folder, name))
                shutil.copy(os.path.join(ASSETS, "samples", "bienvenue.nl"), self.folder)


def worker_files(site):
    """The version and the files that the site's service worker keeps."""
    with open(os.path.join(site, "service-worker.js"), encoding="utf-8") as f:
        text = f.read()
    version = re.search(r"const Version = '([0-9a-f]+)';", text).group(1)
    files = re.findall(r"'([^']+)'", re.search(r"const Files = \[(.*)\];", text).group(1))
    return version, files


def write_worker(site, files):
    """Writes the service worker of site as the build does."""
    subprocess.run(["cmake", "-DSITE=" + site, "-DFILES=" + ",".join(f for f in files if f != "./"),
                    "-DTEMPLATE=" + os.path.join(SOURCE, "web", "service-worker.js"),
                    "-P", os.path.join(SOURCE, "web", "service_worker.cmake")], check=True, capture_output=True)


class Offline(BrowserTest):
    """After one visit the site starts and works with no network, and installs as an app."""

    def worker_ready(self, page):
        """Waits until the service worker has kept the whole site and controls the page."""
        page.driver.execute_async_script("""const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ? done() :
                navigator.serviceWorker.addEventListener('controllerchange', done));""")

    def test_the_site_is_its_files_and_the_worker_keeps_them_all(self):
        version, files = worker_files(SITE)
        self.assertEqual(files[0], "./")
        self.assertEqual(sorted(os.listdir(SITE)), sorted(files[1:] + ["service-worker.js"]))
        # The version is made of the files' bytes: the same bytes give it again, a change another.
        copy = tempfile.mkdtemp(prefix="nledit-web-site-")
        self.addCleanup(shutil.rmtree, copy, True)
        shutil.copytree(SITE, copy, dirs_exist_ok=True)
        write_worker(copy, files)
        self.assertEqual(worker_files(copy)[0], version)
        with open(os.path.join(copy, "nledit.wasm"), "r+b") as f:
            f.seek(100)
            byte = f.read(1)
            f.seek(100)
            f.write(bytes([byte[0] ^ 1]))
        write_worker(copy, files)
        self.assertNotEqual(worker_files(copy)[0], version)

    def test_files_an_older_build_left_in_the_site_go_when_its_worker_is_written(self):
        version, files = worker_files(SITE)
        copy = tempfile.mkdtemp(prefix="nledit-web-site-")
        self.addCleanup(shutil.rmtree, copy, True)
        shutil.copytree(SITE, copy, dirs_exist_ok=True)
        for stale in ("nledit.data", "nledit.worker.js", ".old"):
            with open(os.path.join(copy, stale), "wb") as f:
                f.write(b"left by an older build")
        write_worker(copy, files)
        self.assertEqual(sorted(os.listdir(copy)), sorted(files[1:] + ["service-worker.js"]))
        self.assertEqual(worker_files(copy), (version, files))

    def test_the_site_carries_the_notices_of_what_it_holds(self):
        # Ours (the licence, and the notice of the bundled font) and those of the emscripten
        # runtime linked into nledit.wasm and nledit.js, each whole; the worker keeps them too.
        with open(os.path.join(SITE, "licences.txt"), encoding="utf-8") as f:
            licences = f.read()
        notices = [os.path.join(SOURCE, "LICENSE"), os.path.join(SOURCE, "NOTICE"),
                   "/usr/share/doc/emscripten/copyright"]
        for notice in notices:
            with open(notice, encoding="utf-8") as f:
                self.assertIn(f.read(), licences, notice)
        for part in ("MIT License", "Public domain font", "musl", "libc++", "University of Illinois/NCSA"):
            self.assertIn(part, licences)
        self.assertIn("licences.txt", worker_files(SITE)[1])

    def test_it_installs_as_an_app(self):
        self.page.open()
        self.worker_ready(self.page)
        self.assertEqual(self.page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        manifest = self.page.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        fields = json.loads(manifest["data"])
        self.assertEqual((fields["name"], fields["start_url"], fields["display"]), ("NL-Edit", "./", "standalone"))

    def test_after_one_visit_it_starts_and_saves_with_the_network_gone(self):
        server = start_server(SITE)
        page = Page("http://127.0.0.1:%d/" % server.server_address[1])
        self.addCleanup(page.close)
        page.open()
        self.worker_ready(page)
        server.shutdown()
        server.server_close()
        page.driver.execute_cdp_cmd("Network.enable", {})
        page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        page.open("?doc=symboles.nl")
        self.assertTrue(page.driver.execute_async_script("""const done = arguments[arguments.length - 1];
            fetch('not-kept').then(() => done(false), () => done(true));"""), "the network is still there")
        self.check_against_native([], "the document opened offline", "symboles.nl", page)
        steps = ["text:Hors ligne", "press:Enter", click(SAVE_DOCUMENT), click(CONTINUE)]
        self.check_against_native(steps, "after a save offline", "symboles.nl", page)
        with open(os.path.join(self.folder, "symboles.nl"), "rb") as f:
            self.assertEqual(page.stored("symboles.nl"), f.read())

    def test_a_new_version_of_the_site_takes_over_at_the_next_load(self):
        site = tempfile.mkdtemp(prefix="nledit-web-site-")
        self.addCleanup(shutil.rmtree, site, True)
        shutil.copytree(SITE, site, dirs_exist_ok=True)
        server = start_server(site)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        page = Page("http://127.0.0.1:%d/" % server.server_address[1])
        self.addCleanup(page.close)
        page.open()
        self.worker_ready(page)
        kept_css = "return fetch('page.css').then((r) => r.text())"
        with open(os.path.join(site, "page.css"), "a", encoding="utf-8") as f:
            f.write("/* the next version */\n")
        write_worker(site, worker_files(site)[1])
        # The load that finds the new version still runs the kept one, and says a new one is there.
        page.open()
        self.assertNotIn("the next version", page.js(kept_css))
        page.wait_for("document.getElementById('status').textContent.startsWith('A new version')", "the new version")
        page.open()
        self.assertIn("the next version", page.js(kept_css))


if __name__ == "__main__":
    unittest.main(verbosity=2)
