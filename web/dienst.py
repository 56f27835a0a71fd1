#!/usr/bin/env python3
"""Serves the web edition on loopback: web/dienst.py FOLDER [PORT]

FOLDER holds the page (index.html) and what it fetches; PORT 0 or none takes a free port.
Prints "Im Browser: http://127.0.0.1:<port>/" (in the game's language, from its catalogue
beside the page or in the build) once the port listens, and serves until interrupted.
"""
import functools
import gettext
import http.server
import os
import sys


def sprache():
    """German or English by the game's own rule: LANGUAGE's first German or English entry
    (English for a list of others only), else LC_ALL, LC_MESSAGES, LANG; C is German."""
    def art(name):
        kuerzel = name.split('_')[0].split('.')[0].split('@')[0]
        if kuerzel in ('de', 'C', 'POSIX'):
            return 'de'
        return kuerzel if kuerzel in ('en', '') else 'andere'
    liste = [art(n) for n in os.environ.get('LANGUAGE', '').split(':')]
    for a in liste:
        if a in ('de', 'en'):
            return a
    if 'andere' in liste:
        return 'en'
    for variable in ('LC_ALL', 'LC_MESSAGES', 'LANG'):
        a = art(os.environ.get(variable, ''))
        if a:
            return 'de' if a == 'de' else 'en'
    return 'de'


def uebersetzung(ordner):
    if sprache() == 'de':
        return gettext.NullTranslations()
    for katalog in (os.path.join(ordner, 'locale'), os.path.join(ordner, '..', 'locale')):
        try:
            return gettext.translation('brettspiel', katalog, languages=['en'])
        except OSError:
            continue
    return gettext.NullTranslations()


class Seite(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                             '.gz': 'application/octet-stream'})

    def end_headers(self):
        # A new build is seen on the next reload.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *_):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    ordner = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    _ = uebersetzung(ordner).gettext
    dienst = http.server.ThreadingHTTPServer(
        ('127.0.0.1', port), functools.partial(Seite, directory=ordner))
    adresse = 'http://127.0.0.1:%d/' % dienst.server_address[1]
    print(_('Im Browser: %s') % adresse, flush=True)
    try:
        dienst.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
