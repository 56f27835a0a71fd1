"""Headless Chromium driven over its DevTools protocol, for the web edition's tests and
figures: the system's chromium, spoken to through a pipe (--remote-debugging-pipe), so no
client library is needed. A small server of the edition's own folder runs on loopback in a
thread. Everything waits for the game's own counters (its clock's ticks, its frames), never
for a time; the bounds only end a hang."""
import base64
import fcntl
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading

CHROMIUM = os.environ.get('BRETTSPIEL_CHROMIUM', 'chromium')


class _Leise(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm'})

    def log_message(self, *_):
        pass


class Seitendienst:
    """The edition's folder on a free loopback port, for as long as the object lives."""

    def __init__(self, ordner):
        handler = functools.partial(_Leise, directory=ordner)
        self.dienst = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.adresse = 'http://127.0.0.1:%d/' % self.dienst.server_address[1]
        threading.Thread(target=self.dienst.serve_forever, daemon=True).start()

    def schliesse(self):
        self.dienst.shutdown()
        self.dienst.server_close()


class Fehler(Exception):
    pass


class Browser:
    """One headless Chromium with a profile of its own (its IndexedDB survives reloads and
    a second tab, and goes with the object)."""

    def __init__(self, breite=600, hoehe=600, sprache='de-DE'):
        self.breite, self.hoehe = breite, hoehe
        self.profil = tempfile.mkdtemp(prefix='brettspiel-chromium-')
        an_browser_lesen, an_browser = os.pipe()
        vom_browser, vom_browser_schreiben = os.pipe()
        # The protocol's pipe is the child's fds 3 (in) and 4 (out); above 10 first, so that
        # placing one cannot overwrite the other.
        for name in ('an_browser_lesen', 'vom_browser_schreiben'):
            alt = locals()[name]
            neu = fcntl.fcntl(alt, fcntl.F_DUPFD, 10)
            os.close(alt)
            if name == 'an_browser_lesen':
                an_browser_lesen = neu
            else:
                vom_browser_schreiben = neu

        def fds():
            os.dup2(an_browser_lesen, 3)
            os.dup2(vom_browser_schreiben, 4)

        self.prozess = subprocess.Popen(
            [CHROMIUM, '--headless=new', '--remote-debugging-pipe', '--no-sandbox',
             '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
             '--no-first-run', '--no-default-browser-check', '--disable-extensions',
             '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
             '--disable-backgrounding-occluded-windows', '--user-data-dir=' + self.profil,
             '--window-size=%d,%d' % (breite, hoehe), '--lang=' + sprache,
             '--accept-lang=' + sprache, 'about:blank'],
            preexec_fn=fds, pass_fds=(3, 4, an_browser_lesen, vom_browser_schreiben),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(an_browser_lesen)
        os.close(vom_browser_schreiben)
        self.schreiben = os.fdopen(an_browser, 'wb', buffering=0)
        self.lesen = os.fdopen(vom_browser, 'rb', buffering=0)
        self.puffer = b''
        self.naechste = 0
        self.ereignisse = []
        self.konsole = []
        self.fehlerliste = []  # exceptions and console errors

    def fehler(self):
        """What went wrong in the page so far, beyond the lines the game writes itself."""
        return list(self.fehlerliste)

    def _nachricht(self):
        while b'\0' not in self.puffer:
            stueck = self.lesen.read(1 << 20)
            if not stueck:
                raise Fehler('chromium has ended')
            self.puffer += stueck
        text, self.puffer = self.puffer.split(b'\0', 1)
        return json.loads(text)

    def befehl(self, methode, sitzung=None, **parameter):
        self.naechste += 1
        nachricht = {'id': self.naechste, 'method': methode, 'params': parameter}
        if sitzung:
            nachricht['sessionId'] = sitzung
        self.schreiben.write(json.dumps(nachricht).encode() + b'\0')
        while True:
            antwort = self._nachricht()
            if antwort.get('id') == self.naechste:
                if 'error' in antwort:
                    raise Fehler('%s: %s' % (methode, antwort['error']))
                return antwort.get('result', {})
            self._ereignis(antwort)

    def _ereignis(self, e):
        if e.get('method') == 'Runtime.consoleAPICalled':
            teile = [a.get('value', a.get('description', '')) for a in e['params']['args']]
            self.konsole.append(' '.join(str(t) for t in teile))
            if e['params']['type'] == 'error':
                self.fehlerliste.append(self.konsole[-1])
        elif e.get('method') == 'Runtime.exceptionThrown':
            d = e['params']['exceptionDetails']
            ausnahme = d.get('exception', {})
            self.konsole.append('exception: ' + str(ausnahme.get('description',
                                                                 ausnahme.get('value', d['text']))))
            self.fehlerliste.append(self.konsole[-1])
        self.ereignisse.append(e)

    def tab(self, adresse, vorher=None):
        """A new tab at the address; vorher, when given, is a script that runs in each of its
        documents before the page's own (after a reload too)."""
        ziel = self.befehl('Target.createTarget', url='about:blank')['targetId']
        sitzung = self.befehl('Target.attachToTarget', targetId=ziel, flatten=True)['sessionId']
        t = Tab(self, sitzung, ziel)
        # The page's size exactly, whatever the headless window's frame takes.
        self.befehl('Emulation.setDeviceMetricsOverride', sitzung, width=self.breite,
                    height=self.hoehe, deviceScaleFactor=1, mobile=False)
        self.befehl('Runtime.enable', sitzung)
        self.befehl('Page.enable', sitzung)
        if vorher:
            self.befehl('Page.addScriptToEvaluateOnNewDocument', sitzung, source=vorher)
        self.befehl('Page.navigate', sitzung, url=adresse)
        return t

    def schliesse(self):
        try:
            self.befehl('Browser.close')
        except Fehler:
            pass
        try:
            self.prozess.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.prozess.kill()
            self.prozess.wait()
        self.schreiben.close()
        self.lesen.close()
        shutil.rmtree(self.profil, ignore_errors=True)


# Keys as a German layout types them: the key's name (what the layout makes of it), the
# physical key's code, and Windows' key code for that place.
DEUTSCH = {
    '+': ('BracketRight', 187), '*': ('BracketRight', 187), '#': ('Backslash', 191),
    "'": ('Backslash', 191), '-': ('Slash', 189), '_': ('Slash', 189), 'z': ('KeyY', 90),
    'Z': ('KeyY', 90), 'y': ('KeyZ', 89), 'Y': ('KeyZ', 89), '\u00a7': ('Digit3', 51),
    ' ': ('Space', 32), 'Enter': ('Enter', 13), 'Tab': ('Tab', 9),
}
UMSCHALT = 8  # DevTools' modifier bit for Shift


class Tab:
    def __init__(self, browser, sitzung, ziel):
        self.browser, self.sitzung, self.ziel = browser, sitzung, ziel

    def befehl(self, methode, **parameter):
        return self.browser.befehl(methode, self.sitzung, **parameter)

    def werte(self, ausdruck):
        antwort = self.befehl('Runtime.evaluate', expression=ausdruck, returnByValue=True)
        if 'exceptionDetails' in antwort:
            raise Fehler('%s: %s' % (ausdruck, antwort['exceptionDetails'].get('text')))
        return antwort['result'].get('value')

    def zustand(self):
        """The game's state as the page's hook tells it; None until the game runs."""
        return self.werte('window.Module && Module.brettspiel && Module.brettspiel.laeuft ? '
                          'Module.brettspiel.zustand() : null')

    def warte(self, bedingung, takte, was):
        """Until bedingung(zustand) holds, for at most that many ticks of the game's clock
        from the first state seen; the game's own clock, not a time, bounds the wait. A page
        whose clock stands still for a thousand looks has died."""
        anfang = None
        zuletzt, still = None, 0
        while True:
            z = self.zustand()
            if z is not None:
                if bedingung(z):
                    return z
                anfang = z['takte'] if anfang is None else anfang
                still = still + 1 if z['takte'] == zuletzt else 0
                zuletzt = z['takte']
                if z['takte'] - anfang > takte or still > 1000:
                    raise Fehler('%s: not within %d ticks; state %s; console %s' %
                                 (was, takte, z, self.browser.konsole[-10:]))
            elif self.browser.fehlerliste:
                raise Fehler('%s: the page failed: %s' % (was, self.browser.fehlerliste))
            self.befehl('Runtime.evaluate', expression='new Promise(r => setTimeout(r, 20))',
                        awaitPromise=True)

    def warte_takte(self, n):
        start = self.warte(lambda z: True, 10 ** 6, 'the game running')['takte']
        return self.warte(lambda z: z['takte'] >= start + n, n + 100, '%d ticks' % n)

    def taste(self, key, shift=False):
        """A key as the German layout types it: keydown with its character, then keyup."""
        code, vk = DEUTSCH.get(key, ('Key' + key.upper(), ord(key.upper())) if len(key) == 1
                               and key.isalpha() else ('', 0))
        text = {'Enter': '\r', 'Tab': '\t'}.get(key, key if len(key) == 1 else '')
        gemeinsam = dict(key=key, code=code, windowsVirtualKeyCode=vk,
                         modifiers=UMSCHALT if shift else 0)
        self.befehl('Input.dispatchKeyEvent', type='keyDown', text=text, **gemeinsam)
        self.befehl('Input.dispatchKeyEvent', type='keyUp', **gemeinsam)

    def sondertaste(self, key, code, vk):
        for art in ('rawKeyDown', 'keyUp'):
            self.befehl('Input.dispatchKeyEvent', type=art, key=key, code=code,
                        windowsVirtualKeyCode=vk)

    def klick(self, x, y, knopf='left'):
        for art in ('mousePressed', 'mouseReleased'):
            self.befehl('Input.dispatchMouseEvent', type=art, x=x, y=y, button=knopf,
                        clickCount=1)

    def beruehre(self, x, y):
        """A finger down at the page's point (the press goes on until loslassen)."""
        self.befehl('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=1)
        self.befehl('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])

    def loslassen(self):
        self.befehl('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def png(self):
        return base64.b64decode(self.befehl('Page.captureScreenshot', format='png')['data'])

    def bild(self, datei):
        with open(datei, 'wb') as f:
            f.write(self.png())

    def neu_laden(self):
        self.befehl('Page.reload', ignoreCache=True)

    def schliesse(self):
        self.browser.befehl('Target.closeTarget', targetId=self.ziel)
