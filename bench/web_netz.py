#!/usr/bin/env python3
"""The time from the host's decision until a machine has the event: a joining desktop
program and a browser tab side by side, in one run (not a test: it reads clocks).
  bench/web_netz.py EDITION_FOLDER NATIVE_BUILD [SECONDS]
The host is the desktop's program; its computer plays green and blue at fast play. A desktop
program joins from loopback, and a headless Chromium tab joins through the link the host
prints, page and WebSocket from the host's port. Neither holds a colour. Every machine notes
when each event comes in (BRETTSPIEL_NETZZEITEN, ?netzzeiten=1 in the tab) on the wall clock,
which the tab shares with the programs. Reported per machine are the median and 99th
percentile, each for events that came while its scene was at rest and in motion, and the
tab's median over the program's."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web', 'tests'))
from netz_test import Freund, Programm  # noqa: E402


def anteil(werte, p):
    if not werte:
        return float('nan')
    werte = sorted(werte)
    return werte[int(p * (len(werte) - 1))]


def dauern(beim_host, zeilen):
    """Milliseconds from the host's decision to each arrival, at rest and in motion."""
    ruhe, bewegung = [], []
    for z in zeilen:
        h = beim_host.get(z['nummer'])
        if h is not None:
            (ruhe if z['ruht'] else bewegung).append((z['uhr_ns'] - h['uhr_ns']) / 1e6)
    return ruhe, bewegung


def main():
    edition, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sekunden = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    host = Programm(['--eroeffnen=0'], edition, native)
    gast = tab = None
    try:
        port, code = host.link()
        gast = Programm(['--beitreten=127.0.0.1:%s' % port, '--code=' + code], edition, native)
        tab = Freund(port, code)
        begonnen = lambda: any(z['art'] == 'start' for z in host.zeilen(host.zeiten))  # noqa
        for _ in range(20):
            if begonnen():
                break
            host.klicke('gruen', 3)
            host.klicke('blau', 3)
            time.sleep(1)
            host.klicke('start')
            time.sleep(3)
        if not begonnen():
            sys.exit('the game did not start:\n' + host.text())
        time.sleep(sekunden)
        beim_host = {z['nummer']: z for z in host.zeilen(host.zeiten)}
        zeilen = [('Programm', gast.zeilen(gast.zeiten)), ('Browser', tab.zeilen('netzzeiten'))]
        medianen = {}
        print('%d events of the host in %d s' % (len(beim_host), sekunden))
        for name, z in zeilen:
            ruhe, bewegung = dauern(beim_host, z)
            alle = ruhe + bewegung
            medianen[name] = statistics.median(alle) if alle else float('nan')
            print('%-9s %4d events  median %6.1f ms  p99 %6.1f ms   at rest %4d: %6.1f / %6.1f ms'
                  '   in motion %4d: %6.1f / %6.1f ms' %
                  (name, len(alle), medianen[name], anteil(alle, 0.99), len(ruhe),
                   anteil(ruhe, 0.5), anteil(ruhe, 0.99), len(bewegung), anteil(bewegung, 0.5),
                   anteil(bewegung, 0.99)))
        print('Browser median / Programm median: %.2f' % (medianen['Browser'] / medianen['Programm']))
    finally:
        for p in (tab, gast, host):
            if p is not None:
                p.schliesse()


if __name__ == '__main__':
    main()
