#!/usr/bin/env python3
"""The web edition's figures, measured in one run (not a test: it reads clocks).
  bench/web_zahlen.py EDITION_FOLDER NATIVE_BUILD [SECONDS]
- the bytes the page fetches, as sent (Chromium's encoded lengths);
- the time from opening the page to its first frame, on loopback (median of five loads);
- frames per second on the board with sixteen pieces while '5' is rolled every half second:
  headless Chromium with SwiftShader at 600 x 600, against the desktop's program under Xvfb
  with llvmpipe at the same size and input (tools/fps-measure), one after the other."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web', 'tests'))
import browser  # noqa: E402

SEITE = 600
FELDER = [(-73, -50), (-22, -50), (29, -50), (78, -50), (89, 48)]  # four colours, Start


def bytes_gesendet(dienst):
    b = browser.Browser(SEITE, SEITE)
    try:
        tab = b.tab('about:blank')
        tab.befehl('Network.enable')
        tab.befehl('Page.navigate', url=dienst.adresse + '?seite=%d' % SEITE)
        tab.warte(lambda z: z['bilder'] >= 1, 10 ** 6, 'the first frame')
        tab.warte_takte(5)
        fertig = [e['params'] for e in b.ereignisse if e.get('method') == 'Network.loadingFinished']
        return sum(p['encodedDataLength'] for p in fertig), len(fertig)
    finally:
        b.schliesse()


def erstes_bild(dienst, mal=5):
    zeiten = []
    for _ in range(mal):
        b = browser.Browser(SEITE, SEITE)
        try:
            anfang = time.monotonic()
            tab = b.tab(dienst.adresse + '?seite=%d' % SEITE)
            tab.warte(lambda z: z['bilder'] >= 1, 10 ** 6, 'the first frame')
            zeiten.append(time.monotonic() - anfang)
        finally:
            b.schliesse()
    return statistics.median(zeiten)


def bilder_pro_sekunde_tab(dienst, sekunden):
    b = browser.Browser(SEITE, SEITE)
    try:
        tab = b.tab(dienst.adresse + '?seite=%d&saat=7' % SEITE)
        tab.warte(lambda z: z['regelblatt'] and z['szeneRuht'], 1000, 'the rules sheet')
        tab.taste('x')
        tab.warte(lambda z: z['deckelInRuhe'], 1000, 'the lid')
        for x, y in FELDER:
            tab.klick(SEITE / 2 + x, SEITE / 2 + y)
        tab.warte(lambda z: not z['deckelInRuhe'] and z['szeneRuht'] and z['zustand'] == 0,
                  3000, 'the board')
        tab.befehl('Input.dispatchMouseEvent', type='mouseMoved', x=SEITE - 20, y=SEITE - 20)
        anfang, bilder = time.monotonic(), tab.zustand()['bilder']
        while time.monotonic() - anfang < sekunden:
            tab.taste('5')
            time.sleep(0.5)
        return (tab.zustand()['bilder'] - bilder) / (time.monotonic() - anfang)
    finally:
        b.schliesse()


def bilder_pro_sekunde_desktop(native, sekunden):
    lesen, schreiben = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(schreiben), '-screen', '0', '800x800x24',
                             '-nolisten', 'tcp'], pass_fds=(schreiben,), stderr=subprocess.DEVNULL)
    os.close(schreiben)
    try:
        with os.fdopen(lesen) as f:
            anzeige = f.readline().strip()
        werkzeug = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'fps-measure')
        # llvmpipe with as many threads as it takes by itself: one per core.
        aus = subprocess.run([werkzeug, native, str(SEITE), str(os.cpu_count()),
                              '0-%d' % (os.cpu_count() - 1),
                              str(sekunden)], env=dict(os.environ, DISPLAY=':' + anzeige),
                             capture_output=True, text=True, check=True).stdout
        return float(aus.split('fps ')[1].split()[0])
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    edition, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sekunden = int(sys.argv[3]) if len(sys.argv) == 4 else 20
    dienst = browser.Seitendienst(edition)
    try:
        gesendet, anzahl = bytes_gesendet(dienst)
        print('page: %d bytes sent in %d responses (%.2f MB)' % (gesendet, anzahl, gesendet / 1e6))
        print('first frame: %.2f s after opening (median of 5)' % erstes_bild(dienst))
        tab = bilder_pro_sekunde_tab(dienst, sekunden)
    finally:
        dienst.schliesse()
    desktop = bilder_pro_sekunde_desktop(native, sekunden)
    print('board, 16 pieces, %dx%d: tab %.1f fps, desktop %.1f fps, ratio %.2f' %
          (SEITE, SEITE, tab, desktop, tab / desktop))


if __name__ == '__main__':
    main()
