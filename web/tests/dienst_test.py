"""The server of ./play --web: it names its address in the game's language, on loopback, and
serves the edition from there. Run by ctest as `dienst_test.py EDITION_FOLDER`."""
import os
import re
import subprocess
import sys
import unittest
import urllib.request

EDITION = ''
DIENST = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'dienst.py')


class Dienst(unittest.TestCase):
    def test_zeile_und_seite(self):
        for umgebung, zeile in [({'LANG': 'C.UTF-8'}, 'Im Browser'),
                                ({'LANG': 'de_DE.UTF-8'}, 'Im Browser'),
                                ({'LANG': 'en_US.UTF-8'}, 'In the browser'),
                                ({'LANGUAGE': 'fr:de', 'LANG': 'fr_FR.UTF-8'}, 'Im Browser'),
                                ({'LANGUAGE': 'fr', 'LANG': 'fr_FR.UTF-8'}, 'In the browser')]:
            env = {k: v for k, v in os.environ.items()
                   if k not in ('LANG', 'LANGUAGE', 'LC_ALL', 'LC_MESSAGES')}
            env.update(umgebung)
            dienst = subprocess.Popen([sys.executable, DIENST, EDITION], env=env,
                                      stdout=subprocess.PIPE, text=True)
            try:
                erste = dienst.stdout.readline()
                treffer = re.fullmatch(r'(.*): http://127\.0\.0\.1:(\d+)/\n', erste)
                self.assertIsNotNone(treffer, erste)
                self.assertEqual(treffer.group(1), zeile, umgebung)
                with urllib.request.urlopen(erste.split(': ', 1)[1].strip()) as antwort:
                    self.assertIn(b'<canvas', antwort.read())
                wasm = erste.split(': ', 1)[1].strip() + 'brettspiel.wasm'
                with urllib.request.urlopen(wasm) as antwort:
                    self.assertEqual(antwort.headers['Content-Type'], 'application/wasm')
            finally:
                dienst.terminate()
                dienst.wait()
                dienst.stdout.close()


if __name__ == '__main__':
    EDITION = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
