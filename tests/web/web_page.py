"""The editor's page in headless Chromium, for the browser tests and the browser benchmark:
a local server for the built site, and a page driven with real key and mouse input."""
import base64
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.wait import WebDriverWait

KEYS = {"Enter": Keys.ENTER, "Backspace": Keys.BACKSPACE, "Tab": Keys.TAB, "Escape": Keys.ESCAPE,
        "Home": Keys.HOME, "End": Keys.END, "PageUp": Keys.PAGE_UP, "PageDown": Keys.PAGE_DOWN,
        "ArrowUp": Keys.UP, "ArrowDown": Keys.DOWN, "ArrowLeft": Keys.LEFT, "ArrowRight": Keys.RIGHT,
        "Delete": Keys.DELETE, "Insert": Keys.INSERT, "F3": Keys.F3}
BUTTONS = {0: MouseButton.LEFT, 1: MouseButton.RIGHT}
LINES_TYPE = "web application/x-nledit-text"   # the clipboard's second type: whole lines in nltool's text form


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(site):
    """Serves the folder site on a free port of 127.0.0.1; returns the server."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """The editor's page in a headless Chromium with a store of its own; viewport, when given,
    sets the page's size in CSS pixels (a headless window is never narrower than 500); languages
    are the browser's preferred ones, first first."""

    def __init__(self, url, window=(1000, 800), viewport=None, languages="en-US,en"):
        self.url = url
        self.held = set()   # the mouse buttons that steps pressed and have not released
        self.profile = tempfile.mkdtemp(prefix="nledit-web-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ["--headless=new", "--window-size=%d,%d" % window, "--disable-gpu",
                         "--user-data-dir=" + self.profile, "--disable-dev-shm-usage"]:
            options.add_argument(argument)
        options.add_argument("--lang=" + languages.split(",")[0])
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")   # Chromium refuses to run as root otherwise
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        if viewport:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": viewport[0], "height": viewport[1], "deviceScaleFactor": 1, "mobile": False})

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, what, seconds=20):
        deadline = time.time() + seconds
        while not self.js("return " + script):
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.05)

    def alert(self, what, seconds=20):
        """The page's alert or question box, once it shows (the page may ask only after reading a
        file, a turn or more after the input that led to it)."""
        try:
            return WebDriverWait(self.driver, seconds, poll_frequency=0.05).until(expected_conditions.alert_is_present())
        except TimeoutException:
            raise AssertionError("timed out waiting for " + what) from None

    def open(self, query=""):
        self.driver.get(self.url + query)
        self.wait_for("document.body.classList.contains('graphics') || document.body.classList.contains('ended')",
                      "the editor to start")
        self.settle()

    def settle(self):
        """Waits until the editor has acted on all input and had its idle time (the file length's
        refresh included): its poll then waits for input a long time, and nothing is drawn."""
        time.sleep(0.1)
        if self.js("return typeof NlHost.wait !== 'function'"):
            time.sleep(1)   # a page without the editor
            return
        self.wait_for("NlHost.idleWaits >= 2 || document.body.classList.contains('ended')", "the editor to be idle")
        last = -1
        while True:
            presents = self.js("return NlHost.presents")
            if presents == last:
                return
            last = presents
            time.sleep(0.1)

    def point(self, x, y):
        """The viewport position (whole pixels) that the page maps to screen pixel (x, y)."""
        left, top, scale = self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                                   "return [r.left, r.top, r.width / 640];")
        return int(-(-(left + x * scale) // 1)), int(-(-(top + y * scale) // 1))

    def landing(self, x, y):
        """The screen pixel that the page gives the editor for a pointer at point(x, y)."""
        left, top, width, height = self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                                           "return [r.left, r.top, r.width, r.height];")
        vx, vy = self.point(x, y)
        return int((vx - left) * 640 / width // 1), int((vy - top) * 480 / height // 1)

    def step(self, step):
        kind, _, value = step.partition(":")
        if kind == "text":
            ActionChains(self.driver).send_keys(value).perform()
        elif kind == "press":
            ActionChains(self.driver).send_keys(KEYS[value]).perform()
        elif kind == "shift":
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(KEYS[value]).key_up(Keys.SHIFT).perform()
        elif kind == "shiftclick":
            # Shift held over the whole click, as a person clicks with it.
            chain = ActionChains(self.driver).key_down(Keys.SHIFT)
            chain.w3c_actions.pointer_action.move_to_location(*self.point(*[int(n) for n in value.split(",")]))
            chain.w3c_actions.key_action.pause()
            chain.click().key_up(Keys.SHIFT).perform()
        elif kind == "ctrl":
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(value).key_up(Keys.CONTROL).perform()
        elif kind == "wheel":
            # A notch is 100 pixels of travel; upward travel is a negative delta.
            canvas = self.driver.find_element("id", "screen")
            ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(canvas), 0, -100 * int(value)).perform()
        elif kind == "clipboard":
            self.allow_clipboard()
            self.js("return navigator.clipboard.writeText(arguments[0])", value)
        elif kind == "clipboardlines":
            # As another editor's copy of whole lines puts them: the text and nltool's text form.
            self.allow_clipboard()
            text, lines = value.split("\t", 1)
            self.js("return navigator.clipboard.write([new ClipboardItem({"
                    "'text/plain': new Blob([arguments[0]], {type: 'text/plain'}),"
                    "[arguments[2]]: new Blob([arguments[1]], {type: arguments[2]})})])", text, lines, LINES_TYPE)
        else:
            numbers = [int(n) for n in value.split(",")]
            actions = ActionBuilder(self.driver)
            if kind in ("move", "click"):
                actions.pointer_action.move_to_location(*self.point(numbers[0], numbers[1]))
            if kind == "click":
                button = BUTTONS[numbers[2] if len(numbers) > 2 else 0]
                actions.pointer_action.pointer_down(button).pointer_up(button)
            elif kind in ("down", "up"):
                button = BUTTONS[numbers[0]]
                self.held = (self.held | {button}) if kind == "down" else (self.held - {button})
                (actions.pointer_action.pointer_down if kind == "down" else actions.pointer_action.pointer_up)(button)
            actions.perform()
        self.taken()

    def taken(self):
        """Waits until the editor has taken the input just given and waits for more (an idle wait
        since it came): two clicks given before it reads the first would count as one press. While
        a button is held the editor follows the pointer at every pass and is never idle: a drag's
        steps get a pause, as a page without the editor does."""
        if self.held or self.js("return typeof NlHost === 'undefined' || typeof NlHost.wait !== 'function'"):
            time.sleep(0.25)
            return
        self.wait_for("NlHost.idleWaits >= 1 || document.body.classList.contains('ended')", "the editor to take the input")

    def allow_clipboard(self):
        """Gives the page the leave to read and write the clipboard that a person would give."""
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def deny_clipboard(self):
        """Takes the leave to write the clipboard away, as a person who refuses it does."""
        for name in ("clipboard-write", "clipboard-read"):
            self.driver.execute_cdp_cmd("Browser.setPermission", {
                "origin": self.url.rstrip("/"), "permission": {"name": name}, "setting": "denied"})

    def clipboard(self):
        return self.js("return navigator.clipboard.readText()")

    def clipboard_types(self):
        return self.js("return navigator.clipboard.read().then((items) => items.flatMap((item) => item.types))")

    def clipboard_lines(self):
        """The clipboard's second type, whole lines in nltool's text form (None: it holds none)."""
        return self.js("""return navigator.clipboard.read().then(async (items) => {
            for (const item of items)
                if (item.types.includes(arguments[0])) return await (await item.getType(arguments[0])).text();
            return null; })""", LINES_TYPE)

    def steps(self, steps):
        for step in steps:
            self.step(step)
        self.settle()

    def canvas_rgb(self):
        encoded = self.js("""
            const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
            let out = '';
            for (let i = 0; i < data.length; i += 4) out += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
            return btoa(out);""")
        return base64.b64decode(encoded)

    def stored(self, name):
        encoded = self.js("""
            const path = NlHost.StoreDir + '/' + arguments[0];
            if (!Module.FS.analyzePath(path).exists) return null;
            let out = '';
            for (const b of Module.FS.readFile(path)) out += String.fromCharCode(b);
            return btoa(out);""", name)
        return None if encoded is None else base64.b64decode(encoded)

    def console_text(self):
        return self.js("return document.getElementById('console').textContent")
