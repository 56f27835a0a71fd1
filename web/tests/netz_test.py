"""A native host and two browser tabs play one seeded game to the ranking. Each tab comes
from the host's own port, page and game alike, through the link the host prints. Run by
ctest as `netz_test.py EDITION_FOLDER NATIVE_BUILD TestName`.

Every machine keeps the network's protocol (BRETTSPIEL_NETZPROTOKOLL on the desktop,
?protokoll=1 in a tab): one line for every event its scene has shown, with the game as a
save holds it. Each tab's lines must be the host's. Every wait counts lines of the game or
ticks of its clock; the bounds only end a hang."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

EDITION = NATIVE = ''
FENSTER = 600  # the host's window, so that the lid's fields lie where FELDER says
SEITE = 200  # each tab's canvas
SAAT = '111'  # the host's die: a short game
# Centres of the lid's fields in pixels of a 600-pixel square, from its centre (app/shell.h).
FELDER = {'gruen': (-73, -50), 'blau': (-22, -50), 'start': (89, 48)}


class Fehlschlag(Exception):
    pass


def bis(bedingung, sekunden, was):
    """Until bedingung holds; the bound only ends a hang (the game's own waits count)."""
    ende = time.monotonic() + sekunden
    while time.monotonic() < ende:
        if bedingung():
            return
        time.sleep(0.05)
    if not bedingung():
        raise Fehlschlag(was)


def zeilen_aus(text):
    """The complete lines of a protocol; a line still being written waits."""
    return [json.loads(z) for z in text.split('\n')[:-1] if z]


class Programm:
    """The desktop's program in a window on an X server of its own, with folders of its own,
    fast play and the network's files (BRETTSPIEL_NETZPROTOKOLL, BRETTSPIEL_NETZZEITEN)."""

    def __init__(self, optionen, edition, native):
        self.ordner = tempfile.mkdtemp(prefix='brettspiel-programm-')
        lesen, schreiben = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(schreiben), '-screen', '0', '%dx%dx24' % (FENSTER, FENSTER),
             '-nolisten', 'tcp', '-noreset'], pass_fds=(schreiben,), stderr=subprocess.DEVNULL)
        os.close(schreiben)
        with os.fdopen(lesen) as f:
            self.anzeige = ':' + f.readline().strip()
        einstellungen = os.path.join(self.ordner, 'brettspiel')
        os.makedirs(einstellungen)
        with open(os.path.join(einstellungen, 'einstellungen.json'), 'w') as f:
            json.dump({'version': 1, 'leise': True, 'lautstaerke': 8, 'schnellSpiel': True}, f)
        self.protokoll = os.path.join(self.ordner, 'protokoll')
        self.zeiten = os.path.join(self.ordner, 'zeiten')
        self.ausgabe = open(os.path.join(self.ordner, 'ausgabe'), 'w+')
        umgebung = dict(os.environ, DISPLAY=self.anzeige, LIBGL_ALWAYS_SOFTWARE='1',
                        ALSOFT_DRIVERS='null', LP_NUM_THREADS='0', XDG_STATE_HOME=self.ordner,
                        XDG_CONFIG_HOME=self.ordner, BRETTSPIEL_NETZPROTOKOLL=self.protokoll,
                        BRETTSPIEL_NETZZEITEN=self.zeiten, BRETTSPIEL_SAAT=SAAT,
                        BRETTSPIEL_TEST_SCHNELL='30')
        # A host finds the web edition as build-web/ in its working folder, as in a checkout.
        self.prozess = subprocess.Popen(
            [os.path.join(native, 'brettspiel'), '--ohne-ton', '--ohne-router',
             '-geometry', '%dx%d+0+0' % (FENSTER, FENSTER)] + optionen,
            cwd=os.path.dirname(edition), env=umgebung, stdout=self.ausgabe,
            stderr=subprocess.STDOUT)

    def text(self):
        self.ausgabe.seek(0)
        return self.ausgabe.read()

    def link(self):
        """The link a host prints for a friend's browser, on loopback: the address it names
        is this machine's in its network, and a test reaches nothing but loopback."""
        bis(lambda: 'Im Browser: ' in self.text(), 60, 'the host\'s link: ' + self.text())
        treffer = re.search(r'Im Browser: http://[0-9.]+:(\d+)/#([A-Z0-9-]+)', self.text())
        if not treffer:
            raise Fehlschlag('no link in: ' + self.text())
        return treffer.group(1), treffer.group(2)

    def zeilen(self, datei=None):
        try:
            with open(datei or self.protokoll) as f:
                return zeilen_aus(f.read())
        except FileNotFoundError:
            return []

    def letzte(self):
        z = self.zeilen()
        return z[-1] if z else {'nummer': 0}

    def klicke(self, feld, knopf=1):
        x, y = FELDER[feld]
        subprocess.run(['xdotool', 'mousemove', str(FENSTER // 2 + x), str(FENSTER // 2 + y),
                        'click', str(knopf)], env=dict(os.environ, DISPLAY=self.anzeige),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def schliesse(self):
        self.prozess.kill()
        self.prozess.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.ausgabe.close()
        shutil.rmtree(self.ordner, ignore_errors=True)


class Freund:
    """A friend's browser: a profile of its own, so a save and a lock of its own."""

    def __init__(self, port, code):
        self.browser = browser.Browser(SEITE, SEITE)
        self.adresse = 'http://127.0.0.1:%s/?seite=%d&schnell=30&protokoll=1&netzzeiten=1#%s' % (
            port, SEITE, code)
        self.tab = self.browser.tab(self.adresse)
        self.frueher = []  # the lines of the protocol before a reload

    def zeilen(self, datei='protokoll'):
        try:
            return self.frueher + zeilen_aus(self.tab.werte(
                'window.Module && Module.brettspiel && Module.brettspiel.datei ? '
                'Module.brettspiel.datei("%s") : ""' % datei) or '')
        except browser.Fehler:
            return self.frueher

    def letzte(self):
        z = self.zeilen()
        return z[-1] if z else {'nummer': -1}

    def neu_laden(self):
        self.frueher = self.zeilen()
        self.tab.neu_laden()

    def klicke(self, feld):
        x, y = FELDER[feld]
        self.tab.klick(SEITE / 2 + x * SEITE / 600, SEITE / 2 + y * SEITE / 600)

    def schliesse(self):
        self.browser.schliesse()


class Netz(unittest.TestCase):
    def setUp(self):
        self.host = Programm(['--eroeffnen=0'], EDITION, NATIVE)
        self.freunde = []

    def tearDown(self):
        for f in self.freunde:
            f.schliesse()
        self.host.schliesse()

    def bericht(self):
        teile = ['host printed:\n' + self.host.text(), 'host: %s' % self.host.letzte()]
        for i, f in enumerate(self.freunde):
            teile.append('tab %d: %s; console %s' % (i + 1, f.letzte(), f.browser.konsole[-8:]))
        return '\n'.join(teile)

    def nimm_farbe(self, freund, f, farbe):
        """From the rules to the lid, then the colour's field: again until the host has
        given it (a click during the flight is dropped)."""
        sitzt = lambda: self.host.letzte().get('maschine', [None] * 4)[f] == f + 1  # noqa: E731
        for _ in range(30):
            if sitzt():
                return
            freund.tab.taste('m')
            time.sleep(0.5)
            freund.klicke(farbe)
            for _ in range(40):
                if sitzt():
                    return
                time.sleep(0.1)
        raise Fehlschlag('%s not taken\n%s' % (farbe, self.bericht()))

    def schnell(self, tab):
        """Fast play, as the host has it: f, kept in the tab's settings."""
        if not tab.zustand()['schnell']:
            tab.taste('f')
        tab.warte(lambda z: z['schnell'], 200, 'fast play')

    def alle_beim_ereignis(self):
        n = self.host.letzte()['nummer']
        return all(f.letzte()['nummer'] == n for f in self.freunde)

    def spiele_bis(self, genug, sekunden):
        """The space bar of the tab whose colour is on turn, once every machine shows the
        host's latest event: it rolls, or moves the piece in the ring of a choice. At most
        every quarter second: one that comes while the scene moves is dropped."""
        ende = time.monotonic() + sekunden
        while time.monotonic() < ende:
            if genug():
                return
            h = self.host.letzte()
            if 'spiel' in h and len(h['spiel']['rangliste']) < 2 and self.alle_beim_ereignis():
                self.freunde[0 if h['spiel']['amZug'] == 'GRUEN' else 1].tab.taste(' ')
                time.sleep(0.25)
            time.sleep(0.05)
        if not genug():
            raise Fehlschlag('not within %d s\n%s' % (sekunden, self.bericht()))

    def test_zwei_tabs_bis_zur_rangliste(self):
        port, code = self.host.link()
        for f, farbe in enumerate(['gruen', 'blau']):
            self.freunde.append(Freund(port, code))
            self.nimm_farbe(self.freunde[-1], f, farbe)
            self.schnell(self.freunde[-1].tab)
        for _ in range(20):
            if 'spiel' in self.host.letzte():
                break
            self.host.klicke('start')
            time.sleep(2)
        self.assertIn('spiel', self.host.letzte(), self.bericht())

        # Some way into the game green's tab is reloaded: it comes back to its colour by
        # itself, through its seat token, and plays on.
        anfang = self.host.letzte()['nummer']
        self.spiele_bis(lambda: self.host.letzte()['nummer'] >= anfang + 40, 600)
        gruen = self.freunde[0]
        gruen.neu_laden()
        bis(lambda: any('Gruen ist nicht verbunden' in ' '.join(z.get('ecke', []))
                        for z in self.host.zeilen()[-5:]), 60, 'green gone\n' + self.bericht())
        bis(lambda: not any('nicht verbunden' in e for e in self.host.letzte().get('ecke', [])),
            120, 'green back\n' + self.bericht())
        self.assertEqual(self.host.letzte()['maschine'][0], 1)

        fertig = lambda: ('spiel' in self.host.letzte() and  # noqa: E731
                          len(self.host.letzte()['spiel']['rangliste']) == 2 and
                          self.alle_beim_ereignis())
        self.spiele_bis(fertig, 900)

        # Every line a tab showed holds the host's game at that event.
        beim_host = {}
        for z in self.host.zeilen():
            if 'spiel' in z:
                beim_host[z['nummer']] = z['spiel']
        self.assertGreater(len(beim_host), 80)
        for i, f in enumerate(self.freunde):
            gezeigt = [z for z in f.zeilen() if 'spiel' in z]
            self.assertGreater(len(gezeigt), 60, 'tab %d' % (i + 1))
            for z in gezeigt:
                self.assertEqual(z['spiel'], beim_host.get(z['nummer']),
                                 'tab %d, event %d' % (i + 1, z['nummer']))
            self.assertEqual(f.browser.fehler(), [], 'tab %d' % (i + 1))


if __name__ == '__main__':
    EDITION, NATIVE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
