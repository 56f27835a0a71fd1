"""The web edition in headless Chromium, driven as a player would: keys, clicks, reloads.
Run by ctest as `seite_test.py EDITION_FOLDER NATIVE_BUILD TestName`; every wait counts the
game's clock ticks (seeded, so every run plays the same game)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bild  # noqa: E402
import browser  # noqa: E402

EDITION = NATIVE = ''
SEITE = 600  # the canvas's side, as the desktop's window of the picture tests

# Centres of the lid's fields in pixels of a 600-pixel square, from its centre (app/shell.h).
FELDER = {'gruen': (-73, -50), 'blau': (-22, -50), 'orange': (29, -50), 'schwarz': (78, -50),
          'start': (89, 48), 'weiterspielen': (0, -119), 'netzspiel': (-78, -269)}


class Seite(unittest.TestCase):
    seite = 200  # pixels of the canvas; the tests that read no pixel draw small
    vorher = None  # a script each of the test's documents runs before the page's

    def setUp(self):
        self.dienst = browser.Seitendienst(EDITION)
        self.browser = browser.Browser(max(self.seite, 200), max(self.seite, 200))

    def tearDown(self):
        self.browser.schliesse()
        self.dienst.schliesse()

    def oeffne(self, frage='', fragment=''):
        return self.browser.tab('%s?seite=%d&saat=7%s%s' % (self.dienst.adresse, self.seite, frage,
                                                            fragment), self.vorher)

    def zum_deckel(self, tab):
        """From the rules sheet, which a join leaves out, to the lid at rest."""
        z = tab.warte(lambda z: z['regelblatt'] and z['szeneRuht'] or z['deckelInRuhe'], 1000,
                      'the rules sheet')
        if z['deckelInRuhe']:
            return z
        tab.taste('x')
        return tab.warte(lambda z: z['deckelInRuhe'], 1000, 'the lid at rest')

    def klicke(self, tab, feld, knopf='left'):
        x, y = FELDER[feld]
        tab.klick(self.seite / 2 + x * self.seite / 600, self.seite / 2 + y * self.seite / 600, knopf)

    def starte(self, tab, farben):
        for f in farben:
            self.klicke(tab, f)
        self.klicke(tab, 'start')
        return tab.warte(lambda z: not z['deckelInRuhe'] and z['szeneRuht'] and z['zustand'] == 0,
                         3000, 'the board open for the first roll')


def x_server():
    """An X server of the test's own, and the environment of a desktop program on it; it
    outlives its clients' ends (-noreset), as a test of several programs wants."""
    lesen, schreiben = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(schreiben), '-screen', '0', '800x800x24',
                             '-nolisten', 'tcp', '-noreset'], pass_fds=(schreiben,),
                            stderr=subprocess.DEVNULL)
    os.close(schreiben)
    with os.fdopen(lesen) as f:
        anzeige = f.readline().strip()
    return xvfb, dict(os.environ, DISPLAY=':' + anzeige, LIBGL_ALWAYS_SOFTWARE='1',
                      ALSOFT_DRIVERS='null', LP_NUM_THREADS='0')


def desktop_bilder(ordner):
    """The desktop's frames at the same stops (tools/standbilder), drawn on an X server of
    this test's own."""
    xvfb, umgebung = x_server()
    try:
        subprocess.run([os.path.join(NATIVE, 'tools', 'standbilder', 'standbilder'), ordner],
                       cwd=NATIVE, env=umgebung, check=True, timeout=600)
    finally:
        xvfb.terminate()
        xvfb.wait()
    bilder = {}
    for name in ('regeln', 'deckel', 'brett'):
        with open(os.path.join(ordner, name + '.ppm'), 'rb') as f:
            bilder[name] = bild.ppm(f.read())
    return bilder


class Bilder(Seite):
    """The tab's first frames at rest on the rules sheet, the lid and the opened board look
    as the desktop's: the same scene through the same drawing module, rasterised by another
    renderer (SwiftShader against llvmpipe), so within a tolerance."""
    seite = 600
    # Compared tile by tile, so that a small object one of them lacks stands out. Seen in the
    # worst tile: a mean difference of 13.5 and 8.6 per cent of pixels far off (the stroke
    # font's lines, thinner in the tab); two pieces missing from a home field cost 69 and 53 %.
    kachel, hoechstens_mittel, hoechstens_anteil = 50, 20.0, 0.15

    def test_wie_auf_dem_desktop(self):
        with tempfile.TemporaryDirectory() as ordner:
            desktop = desktop_bilder(ordner)
            tab = self.oeffne()
            tab.warte(lambda z: z['regelblatt'] and z['szeneRuht'], 1000, 'the rules sheet')
            tab.warte_takte(1)
            bilder = {'regeln': tab.png()}
            tab.taste('x')
            tab.warte(lambda z: z['deckelInRuhe'], 1000, 'the lid at rest')
            tab.warte_takte(1)
            bilder['deckel'] = tab.png()
            self.starte(tab, ['gruen', 'blau', 'orange', 'schwarz'])
            tab.warte_takte(1)
            bilder['brett'] = tab.png()
            for name, b in bilder.items():
                for ecke, mittel, anteil in bild.kacheln(desktop[name], bild.png(b), self.kachel):
                    was = '%s, the tile at %s' % (name, ecke)
                    self.assertLessEqual(mittel, self.hoechstens_mittel, was)
                    self.assertLessEqual(anteil, self.hoechstens_anteil, was)
            self.assertEqual(self.browser.fehler(), [])


class Tasten(Seite):
    """Keys as a German layout types them reach the game as those characters, and the first
    of them starts the sound."""

    def test_deutsche_belegung(self):
        tab = self.oeffne()
        # The browser holds the sound back until a gesture; the first key starts it.
        self.assertEqual(tab.warte(lambda z: z['bilder'] > 0, 100, 'a frame')['ton'], 'suspended')
        z = self.zum_deckel(tab)
        tab.warte(lambda z: z['ton'] == 'running', 50, 'the sound after the first key')
        laut = z['lautstaerke']
        # + and - sit where a US layout has ] and /; Shift+3 types a sign the game does not know.
        for key, shift, erwartet in [('+', False, laut + 1), ('-', False, laut),
                                     ('-', False, laut - 1), ('\u00a7', True, laut - 1)]:
            tab.taste(key, shift)
            self.assertEqual(tab.zustand()['lautstaerke'], erwartet, key)
        # Caps Lock types F: fast play as f does.
        tab.taste('F')
        self.assertTrue(tab.zustand()['schnell'])
        tab.taste('f')
        self.assertFalse(tab.zustand()['schnell'])

        z = self.starte(tab, ['gruen', 'blau'])
        x = z['kamera'][0]
        tab.taste('y')  # the German layout's Z key: no key of the game
        self.assertAlmostEqual(tab.zustand()['kamera'][0], x, places=4)
        tab.taste('z')  # on the German Y key: the camera to the right
        self.assertAlmostEqual(tab.zustand()['kamera'][0], x + 0.1, places=4)
        tab.warte(lambda z: z['leertasteWuerfelt'], 500, 'a roll asked for')
        tab.taste(' ')
        tab.warte(lambda z: z['wuerfelt'], 5, 'the die thrown by space')
        tab.warte(lambda z: z['leertasteWuerfelt'], 2000, 'the roll over')
        tab.taste('#')  # on the key right of Ä: the camera's tour
        self.assertFalse(tab.zustand()['szeneRuht'])
        self.assertEqual(self.browser.fehler(), [])


class Sprache(unittest.TestCase):
    """German or English by the browser's languages, by the desktop's rule."""

    def test_nach_browser(self):
        dienst = browser.Seitendienst(EDITION)
        try:
            for sprachen, erwartet in [('de-DE', 'de'), ('en-US', 'en'), ('fr-FR,de', 'de'),
                                       ('fr-FR', 'en')]:
                b = browser.Browser(200, 200, sprachen)
                try:
                    tab = b.tab(dienst.adresse + '?seite=200')
                    z = tab.warte(lambda z: True, 100, 'the game running')
                    self.assertEqual(z['sprache'], erwartet, sprachen)
                finally:
                    b.schliesse()
        finally:
            dienst.schliesse()


class Beruehren(Seite):
    """A tap is a left click, a long press a right click."""

    def test_tippen_und_lang_druecken(self):
        tab = self.oeffne()
        self.zum_deckel(tab)
        punkt = lambda feld: (self.seite / 2 + FELDER[feld][0] * self.seite / 600,
                              self.seite / 2 + FELDER[feld][1] * self.seite / 600)
        tab.beruehre(*punkt('gruen'))
        tab.loslassen()
        z = tab.zustand()
        self.assertEqual((z['spieler'], z['computer']), (1, [False, False, False, False]))
        tab.beruehre(*punkt('blau'))
        tab.warte(lambda z: z['computer'][1], 100, 'the long press as a right click')
        tab.loslassen()
        z = tab.warte_takte(2)
        self.assertEqual((z['spieler'], z['computer']), (2, [False, True, False, False]))
        self.assertEqual(self.browser.fehler(), [])


class Groesse(Seite):
    """The canvas follows the tab's size; F11 and a double tap switch fullscreen."""

    def test_groesse_und_vollbild(self):
        tab = self.browser.tab(self.dienst.adresse)
        z = self.zum_deckel(tab)
        self.assertEqual(z['groesse'], [self.browser.breite, self.browser.hoehe])
        tab.befehl('Emulation.setDeviceMetricsOverride', width=320, height=240,
                   deviceScaleFactor=1, mobile=False)
        tab.warte(lambda z: z['groesse'] == [320, 240], 100, 'the new size')
        vollbild = 'document.fullscreenElement !== null'
        tab.sondertaste('F11', 'F11', 122)
        tab.warte(lambda z: tab.werte(vollbild), 100, 'fullscreen by F11')
        tab.sondertaste('F11', 'F11', 122)
        tab.warte(lambda z: not tab.werte(vollbild), 100, 'fullscreen left by F11')
        for _ in range(2):
            tab.beruehre(300, 200)
            tab.loslassen()
        tab.warte(lambda z: tab.werte(vollbild), 100, 'fullscreen by a double tap')
        self.assertEqual(self.browser.fehler(), [])


class Computer(Seite):
    """Four computers play a whole game in the tab, in fast play, to the ranking."""

    def test_bis_zur_rangliste(self):
        tab = self.oeffne('&schnell=100')
        self.zum_deckel(tab)
        for f in ['gruen', 'blau', 'orange', 'schwarz']:
            self.klicke(tab, f, 'right')
        tab.taste('f')
        self.klicke(tab, 'start')
        tab.warte(lambda z: not z['deckelInRuhe'], 200, 'the game begun')
        tab.warte(lambda z: z['rangliste'], 20000, 'the ranking')
        self.assertEqual(self.browser.fehler(), [])


class Neuladen(Seite):
    """A save survives a reload in IndexedDB; a second tab plays without saving."""

    mit_web_locks = True

    def test_weiterspielen(self):
        tab = self.oeffne()
        self.zum_deckel(tab)
        self.assertEqual(tab.werte('!!navigator.locks'), self.mit_web_locks)
        self.assertFalse(tab.zustand()['weiterspielen'])
        self.starte(tab, ['gruen', 'blau'])
        tab.taste('6')  # a six: a piece leaves home, and the game is saved
        tab.warte(lambda z: z['festgehalten'] > 0 and not z['haeltFest'], 2000, 'the save kept')

        tab.neu_laden()
        z = self.zum_deckel(tab)
        self.assertTrue(z['weiterspielen'])
        self.assertFalse(z['anderesFenster'])

        zweiter = self.browser.tab('%s?seite=%d' % (self.dienst.adresse, self.seite), self.vorher)
        z = self.zum_deckel(zweiter)
        self.assertTrue(z['anderesFenster'])
        self.assertFalse(z['weiterspielen'])
        self.assertTrue(any('nicht gespeichert' in k for k in self.browser.konsole))
        self.assertFalse(tab.zustand()['anderesFenster'])



class Netz(Seite):
    """A tab joins only, and only the host that served it: by its link's fragment, or by the
    lid's fields with that host's address."""
    seite = 600

    def test_deckel_bietet_nur_beitreten(self):
        tab = self.oeffne()
        self.zum_deckel(tab)
        self.klicke(tab, 'netzspiel')
        z = tab.warte(lambda z: 'Beitreten' in z['netz']['deckel'], 100, 'the join fields')
        adresse = self.dienst.adresse[len('http://'):-1]
        self.assertIn(adresse, z['netz']['deckel'])
        self.assertIn('Code', z['netz']['deckel'])
        # Escape is the browser's in a tab: "Netzspiel" closes the panel again.
        for text in ['Eroeffnen', 'Zuschauen', 'Freien Port nehmen', 'Esc: zurueck']:
            self.assertNotIn(text, z['netz']['deckel'])
        self.assertFalse(z['netz']['aktiv'])
        self.klicke(tab, 'netzspiel')
        tab.warte(lambda z: z['netz']['deckel'] == ['Netzspiel'], 100, 'the panel closed')
        self.assertEqual(self.browser.fehler(), [])

    def test_fragment(self):
        """Only a code's signs join; with a code, the tab tries the page's host at once."""
        faelle = [('#K7QM2-XHR9P', True), ('#k7qm2xhr9p', True), ('', False),
                  ('#K7QM2-XHR9', False), ('#K7QM2-XHR9O', False), ('#K7QM2-XHR9P&x', False),
                  ('#%4B7QM2-XHR9P', False), ('#--eroeffnen', False),
                  ('#<script>alert(1)</script>', False)]
        for fragment, tritt_bei in faelle:
            with self.subTest(fragment=fragment):
                tab = self.oeffne(fragment=fragment)
                z = self.zum_deckel(tab)
                self.assertEqual(z['netz']['aktiv'], tritt_bei)
                if tritt_bei:
                    self.assertIn('Verbinde mit dem Gastgeber ...', z['netz']['deckel'])
                else:
                    self.assertEqual(z['netz']['deckel'], ['Netzspiel'])
                tab.schliesse()
        self.assertEqual(self.browser.fehler(), [])


class NetzMitGastgeber(unittest.TestCase):
    """A desktop host serves the page and its game on its port: the tab opens the host's
    link, seals its connection with the host's code (libsodium in the tab), and is welcomed;
    a wrong code is refused, and a host gone is said in the corner, as on the desktop."""

    def setUp(self):
        self.xvfb, umgebung = x_server()
        self.ordner = tempfile.mkdtemp(prefix='brettspiel-gastgeber-')
        umgebung.update(HOME=self.ordner, XDG_STATE_HOME=self.ordner,
                        XDG_CONFIG_HOME=self.ordner, BRETTSPIEL_SAAT='7')
        self.host = subprocess.Popen(
            [os.path.join(NATIVE, 'brettspiel'), '--eroeffnen=0', '--ohne-router', '--ohne-ton',
             '-geometry', '200x200'], cwd=NATIVE, env=umgebung, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True)
        self.link = ''
        for zeile in self.host.stdout:
            if zeile.startswith('Im Browser: '):
                self.link = zeile.split(' ', 2)[2].strip()
                break
        # The printed address is the LAN's; the test's tab reaches the host on loopback.
        self.port, self.code = re.match(r'http://.*:(\d+)/#(.+)$', self.link).groups()
        self.browser = browser.Browser(200, 200)

    def tearDown(self):
        self.browser.schliesse()
        if self.host.poll() is None:
            self.host.terminate()
        self.host.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.ordner, ignore_errors=True)

    def tab(self, code):
        return self.browser.tab('http://127.0.0.1:%s/?seite=200#%s' % (self.port, code))

    def test_beitreten_und_ablehnen(self):
        tab = self.tab(self.code)
        z = tab.warte(lambda z: z['netz']['maschine'] > 0, 3000, 'the host\'s welcome')
        self.assertEqual(z['netz']['fehler'], '')

        falsch = self.tab('AAAAA-BBBBB' if self.code != 'AAAAA-BBBBB' else 'CCCCC-DDDDD')
        z = falsch.warte(lambda z: z['netz']['fehler'], 3000, 'the refusal')
        self.assertEqual(z['netz']['fehler'], 'Netzspiel abgelehnt: Falscher Code')
        self.assertIn(z['netz']['fehler'], z['netz']['ecke'])
        self.assertFalse(z['netz']['aktiv'])

        self.host.terminate()
        self.host.wait()
        z = tab.warte(lambda z: 'Der Gastgeber ist nicht verbunden' in z['netz']['ecke'], 3000,
                      'the host gone')
        self.assertEqual(self.browser.fehler(), [])


class NeuladenOhneWebLocks(Neuladen):
    """The same without the browser's Web Locks, as on a page over plain http from a LAN
    address: the tabs settle the save among themselves."""
    vorher = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"

    mit_web_locks = False

    def test_zwei_zugleich(self):
        tabs = [self.oeffne(), self.oeffne()]
        anders = [self.zum_deckel(t)['anderesFenster'] for t in tabs]
        self.assertEqual(sorted(anders), [False, True])


if __name__ == '__main__':
    EDITION, NATIVE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
