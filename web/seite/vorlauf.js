// The tab's side of the game, run inside the game's script before main: the language, the
// browser's storage and lock, the keys as the characters typed, taps, the tab's size,
// fullscreen and the sound's start. Every input goes to the game through the same calls
// GLUT's callbacks make on the desktop (web/eingabe.cpp).
var brettspiel = (Module.brettspiel = Module.brettspiel || {});

// The folder below which the save and the settings live, kept in the browser's IndexedDB.
var speicherOrdner = '/brettspiel';

// The page's server as HOST:PORT: the only host a tab can reach, the game's port its own.
brettspiel.adresse = function () {
  return location.hostname + ':' + (location.port || (location.protocol === 'https:' ? '443' : '80'));
};

// The host's link, http://HOST:PORT/#CODE, joins its game as the desktop's command line
// --beitreten=HOST:PORT --code=CODE does: the code stays in the fragment, which the browser
// never sends. A fragment that is no code (the code's signs, in two groups of five) joins
// nothing, and the lid shows as ever.
var fragmentCode = location.hash.slice(1);
if (/^[0-9A-HJKMNP-TV-Z]{5}-?[0-9A-HJKMNP-TV-Z]{5}$/i.test(fragmentCode))
  Module.arguments = ['--beitreten=' + brettspiel.adresse(), '--code=' + fragmentCode];

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // German or English as the browser's languages say, through the desktop's own rule for
  // LANGUAGE ("fr:de:en": the first of ours wins).
  var sprachen = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || ''];
  ENV.LANGUAGE = sprachen.map(function (s) { return s.replace('-', '_'); }).join(':');
  // ?saat=N seeds the game's die, as BRETTSPIEL_SAAT does on the desktop: a test plays the
  // same game every time.
  var frage = new URLSearchParams(location.search);
  if (frage.get('saat')) ENV.BRETTSPIEL_SAAT = frage.get('saat');
  // ?schnell=N: the frames per drawn frame of fast play, as BRETTSPIEL_TEST_SCHNELL, for
  // tests that play whole games.
  if (frage.get('schnell')) ENV.BRETTSPIEL_TEST_SCHNELL = frage.get('schnell');
  // ?protokoll=1, ?netzzeiten=1: the network's files of the tests and the benchmark, as
  // BRETTSPIEL_NETZPROTOKOLL and BRETTSPIEL_NETZZEITEN name them; read by brettspiel.datei.
  if (frage.get('protokoll')) ENV.BRETTSPIEL_NETZPROTOKOLL = '/protokoll';
  if (frage.get('netzzeiten')) ENV.BRETTSPIEL_NETZZEITEN = '/netzzeiten';

  FS.mkdir(speicherOrdner);
  FS.mount(IDBFS, {}, speicherOrdner);
  ENV.XDG_STATE_HOME = speicherOrdner + '/zustand';
  ENV.XDG_CONFIG_HOME = speicherOrdner + '/einstellungen';
  addRunDependency('speicher');
  FS.syncfs(true, function (fehler) {
    if (fehler) console.warn('brettspiel: IndexedDB: ' + fehler);
    removeRunDependency('speicher');
  });

  // One tab owns the save, as one window does on the desktop: the browser's lock goes with
  // the tab however it ends, as the kernel's lock goes with the process.
  addRunDependency('sperre');
  var erhalten = function (sperre) {
    brettspiel.haeltSpielstand = !!sperre;
    removeRunDependency('sperre');
    if (sperre) return new Promise(function () {});  // held while the tab lives
  };
  if (navigator.locks) navigator.locks.request('brettspiel-spielstand', { ifAvailable: true }, erhalten);
  else sperreOhneWebLocks(erhalten);
});

// Web Locks exist only in a secure context, and a page from a host's LAN address over plain
// http is none. Then the holder's number is kept in an IndexedDB record, whose read-write
// transactions the browser runs one at a time across the page's tabs: of tabs that start
// together exactly one finds the record empty and takes the save. A tab that finds a number
// there asks over a BroadcastChannel whether that tab still lives (messages reach a tab in
// the background too); with no answer within the wait the holder has gone (closed,
// reloaded, crashed), and the tab takes the record over, unless another has meanwhile.
var sperrWarteMs = 1000;
function sperreOhneWebLocks(erhalten) {
  if (typeof BroadcastChannel === 'undefined' || !window.indexedDB) return erhalten(true);
  var kanal = new BroadcastChannel('brettspiel-spielstand');
  var nummer = Math.random(), haelt = false, lebt = false;
  kanal.onmessage = function (e) {
    var n = e.data || {};
    if (n.frage === nummer && haelt) kanal.postMessage({ lebt: nummer });
    if (n.lebt !== undefined) lebt = true;
  };
  var offen = indexedDB.open('brettspiel-sperre', 1);
  offen.onupgradeneeded = function () { offen.result.createObjectStore('sperre'); };
  offen.onerror = function () { erhalten(true); };
  offen.onsuccess = function () {
    var db = offen.result;
    // Takes the record when it holds bisher (undefined: empty); else calls weiter with what
    // it holds.
    var nimm = function (bisher, weiter) {
      var t = db.transaction('sperre', 'readwrite'), laden = t.objectStore('sperre');
      var jetzt = laden.get('halter');
      jetzt.onsuccess = function () {
        if (jetzt.result === bisher && !lebt) {
          laden.put(nummer, 'halter');
          t.oncomplete = function () {
            haelt = true;
            // A tab that goes gives the record back at once where the browser lets it.
            window.addEventListener('pagehide', function () {
              var laden = db.transaction('sperre', 'readwrite').objectStore('sperre');
              var wer = laden.get('halter');
              wer.onsuccess = function () { if (wer.result === nummer) laden.delete('halter'); };
            });
            erhalten(true);
          };
        } else {
          weiter(jetzt.result);
        }
      };
      t.onerror = function () { erhalten(false); };
    };
    nimm(undefined, function (halter) {
      kanal.postMessage({ frage: halter });
      setTimeout(function () {
        if (lebt) return erhalten(false);
        nimm(halter, function () { erhalten(false); });
      }, sperrWarteMs);
    });
  };
}

// The save's folder is copied to IndexedDB after every write; a write that comes while one
// is under way is copied once that has finished.
var festhalten = { laeuft: false, nochmal: false };
brettspiel.festgehalten = 0;
brettspiel.halteFest = function () {
  if (festhalten.laeuft) {
    festhalten.nochmal = true;
    return;
  }
  festhalten.laeuft = true;
  FS.syncfs(false, function (fehler) {
    if (fehler) console.warn('brettspiel: IndexedDB: ' + fehler);
    festhalten.laeuft = false;
    brettspiel.festgehalten++;
    if (festhalten.nochmal) {
      festhalten.nochmal = false;
      brettspiel.halteFest();
    }
  });
};
brettspiel.haeltFest = function () { return festhalten.laeuft || festhalten.nochmal; };

brettspiel.datei = function (name) {
  if (name !== 'protokoll' && name !== 'netzzeiten') return '';
  try {
    return FS.readFile('/' + name, { encoding: 'utf8' });
  } catch (e) {
    return '';
  }
};

brettspiel.zustand = function () {
  var z = JSON.parse(UTF8ToString(Module._web_zustand()));
  z.festgehalten = brettspiel.festgehalten;
  z.haeltFest = brettspiel.haeltFest();
  z.ton = tonZustand();
  return z;
};

// The state of the sound's output: 'suspended' until a gesture, 'running', or '' without one.
function tonZustand() {
  if (typeof AL === 'undefined' || !AL.contexts) return '';
  for (var i in AL.contexts) {
    var c = AL.contexts[i];
    if (c && c.audioCtx) return c.audioCtx.state;
  }
  return '';
}

// Browsers start sound only after a gesture: the first key, click or tap resumes it.
function erlaubeTon() {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var i in AL.contexts) {
    var c = AL.contexts[i];
    if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
  }
}

// Keys by the character the browser says was typed (the layout's, Shift's and Caps Lock's
// doing), not by GLUT's key codes. Escape, which quits on the desktop, is the browser's here.
var zeichenTasten = { Enter: 13, Tab: 9, Backspace: 8, Delete: 127 };
var sonderTasten = { ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, F11: 11 };
function zeichenVon(key) {
  if (key in zeichenTasten) return zeichenTasten[key];
  if (key.length !== 1) return -1;  // Shift, a dead key, ...
  var c = key.charCodeAt(0);
  return c >= 32 && c < 127 ? c : -1;  // the game's keys are ASCII; the rest is no key of it
}
function schweige(e) {
  e.preventDefault();
  e.stopImmediatePropagation();
}
function taste(e) {
  if (!brettspiel.laeuft) return;
  erlaubeTon();
  // Ctrl and the system key keep the browser's shortcuts; AltGr (Ctrl with Alt) types.
  if ((e.ctrlKey && !e.altKey) || e.metaKey) return;
  var sonder = sonderTasten[e.key];
  var zeichen = sonder === undefined ? zeichenVon(e.key) : -1;
  if (sonder === undefined && zeichen < 0) return;
  schweige(e);
  if (e.repeat && brettspiel.ohneWiederholung) return;
  if (sonder !== undefined) Module._web_sondertaste(sonder);
  else Module._web_taste(zeichen, e.shiftKey ? 1 : 0);
}
// Ahead of GLUT's emulation, which would send its own key codes.
window.addEventListener('keydown', taste, true);
window.addEventListener('keypress', function (e) { if (zeichenVon(e.key) >= 0) schweige(e); }, true);
window.addEventListener('keyup', function (e) {
  if (zeichenVon(e.key) >= 0 || e.key in sonderTasten) schweige(e);
}, true);
window.addEventListener('mousedown', erlaubeTon, true);
Module.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

// A canvas pixel of a point of the page.
function pixel(punkt) {
  var c = Module.canvas, r = c.getBoundingClientRect();
  return [Math.round((punkt.clientX - r.left) * c.width / r.width),
          Math.round((punkt.clientY - r.top) * c.height / r.height)];
}

// Touch: a tap is a left click, a press held for half a second a right click, and a second
// tap soon after the first and near it switches fullscreen.
var beruehrung = { uhr: 0, lang: false, ort: null, letzterTipp: -1e9, letzterOrt: null };
var langerDruckMs = 500, doppelTippMs = 350, doppelTippPixel = 40;
var linkerKnopf = 0, rechterKnopf = 2;  // GLUT_LEFT_BUTTON, GLUT_RIGHT_BUTTON
function klicke(knopf, ort) { Module._web_klick(knopf, ort[0], ort[1]); }
Module.canvas.addEventListener('touchstart', function (e) {
  schweige(e);
  if (!brettspiel.laeuft || e.touches.length !== 1) return;
  erlaubeTon();
  var ort = pixel(e.touches[0]);
  beruehrung.ort = ort;
  beruehrung.lang = false;
  clearTimeout(beruehrung.uhr);
  beruehrung.uhr = setTimeout(function () {
    beruehrung.lang = true;
    klicke(rechterKnopf, ort);
  }, langerDruckMs);
}, { capture: true, passive: false });
Module.canvas.addEventListener('touchmove', schweige, { capture: true, passive: false });
Module.canvas.addEventListener('touchend', function (e) {
  schweige(e);
  clearTimeout(beruehrung.uhr);
  if (!brettspiel.laeuft || beruehrung.lang || !beruehrung.ort) return;
  var ort = beruehrung.ort, jetzt = performance.now(), l = beruehrung.letzterOrt;
  beruehrung.ort = null;
  var doppelt = l && jetzt - beruehrung.letzterTipp < doppelTippMs &&
                Math.abs(ort[0] - l[0]) + Math.abs(ort[1] - l[1]) < doppelTippPixel;
  beruehrung.letzterTipp = doppelt ? -1e9 : jetzt;
  beruehrung.letzterOrt = ort;
  if (doppelt) brettspiel.vollbild();
  else klicke(linkerKnopf, ort);
}, { capture: true, passive: false });

brettspiel.vollbild = function () {
  var antwort = document.fullscreenElement ? document.exitFullscreen()
                                           : document.documentElement.requestFullscreen();
  if (antwort && antwort.catch) antwort.catch(function () {});
};

// The canvas has the tab's size (or the one ?seite= asked for) in device pixels.
function passeAn() {
  var c = Module.canvas, dichte = window.devicePixelRatio || 1;
  var w = Math.max(1, Math.round(c.clientWidth * dichte));
  var h = Math.max(1, Math.round(c.clientHeight * dichte));
  if (c.width !== w || c.height !== h) {
    c.width = w;
    c.height = h;
  }
  if (brettspiel.laeuft) Module._web_groesse(w, h);
}
window.addEventListener('resize', passeAn);
document.addEventListener('fullscreenchange', passeAn);
document.addEventListener('visibilitychange', function () {
  if (brettspiel.laeuft) Module._web_sichtbar(document.hidden ? 0 : 1);
});

Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  brettspiel.laeuft = true;
  passeAn();
});
