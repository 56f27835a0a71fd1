// Loads the game into the page. Its pictures come gzip-compressed and are unpacked here, so
// any plain server serves the edition; then the game's script starts with them.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var Module = (window.Module = { canvas: canvas, brettspiel: {} });
  // ?seite=600: a square canvas of that many pixels instead of the whole tab (the tests and
  // the figures compare it with the desktop's window of the same size).
  var seite = Number(new URLSearchParams(location.search).get('seite'));
  if (seite > 0) canvas.style.width = canvas.style.height = seite + 'px';
  canvas.focus();

  fetch('brettspiel.data.gz')
    .then(function (antwort) {
      if (!antwort.ok) throw new Error('brettspiel.data.gz: ' + antwort.status);
      var entpackt = antwort.body.pipeThrough(new DecompressionStream('gzip'));
      return new Response(entpackt).arrayBuffer();
    })
    .then(function (daten) {
      Module.getPreloadedPackage = function () { return daten; };
      var skript = document.createElement('script');
      skript.src = 'brettspiel.js';
      document.body.appendChild(skript);
    })
    .catch(function (fehler) { console.error('brettspiel: ' + fehler.message); });
})();
