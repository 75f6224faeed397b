// The page's side of the game, run before the WebAssembly starts: the
// canvas, the live region, the words beneath the page and the page's scale.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var actions = document.getElementById('actions');
  var seedLine = document.getElementById('seed');
  var problemLine = document.getElementById('problem');
  var statusLine = document.getElementById('status');
  var width = canvas.width;
  var height = canvas.height;
  // The live region keeps the latest lines only; each is announced once, when
  // it is added.
  var kLinesKept = 100;
  var frames = 0;

  // Each parameter of the address as two arguments of main: name, value.
  var parameters = new URLSearchParams(window.location.search);
  Module['arguments'] = [];
  parameters.forEach(function (value, name) {
    Module['arguments'].push(name, value);
  });

  // The largest whole factor of device pixels that fits keeps the font crisp;
  // where not even one fits, the page is scaled down keeping its shape.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = Math.min(document.documentElement.clientWidth / width, window.innerHeight / height);
    var whole = Math.floor(room * ratio);
    var scale = whole >= 1 ? whole / ratio : room;
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // The game's pauses: wakeUp resumes the game when the time is up (never when
  // ms is negative) or when a key or a tap ends the pause first. The wake-up
  // comes from a microtask, never from inside the key's own handler.
  var wakeCurrent = null;
  Module['battleWait'] = function (ms, wakeUp) {
    var timer = null;
    var finish = function () {
      if (wakeCurrent !== finish) return;
      wakeCurrent = null;
      if (timer !== null) clearTimeout(timer);
      wakeUp();
    };
    wakeCurrent = finish;
    if (ms >= 0) timer = setTimeout(finish, ms);
  };
  Module['battleWake'] = function () {
    if (wakeCurrent) queueMicrotask(wakeCurrent);
  };

  // The rows from top to top + rows changed; the rest of the canvas stays.
  Module['battleShowFrame'] = function (bytes, prompt, top, rows) {
    if (rows > 0) {
      var pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0, 0, top, width, rows);
    }
    frames += 1;
    canvas.dataset.frame = String(frames);
    canvas.dataset.state = prompt ? 'prompt' : 'playing';
    if (frames === 1) canvas.dataset.firstFrameMs = performance.now().toFixed(1);
  };

  Module['battleAnnounce'] = function (text) {
    var line = document.createElement('p');
    line.textContent = text;
    actions.appendChild(line);
    while (actions.childElementCount > kLinesKept) actions.removeChild(actions.firstElementChild);
  };

  Module['battleShowSeed'] = function (seed, fromClock, problem) {
    if (problem) {
      problemLine.textContent = problem + ' This is a game from the clock instead.';
      problemLine.hidden = false;
    }
    var replay = new URLSearchParams();
    replay.set('seed', seed);
    if (!problem && parameters.has('pause-ms')) replay.set('pause-ms', parameters.get('pause-ms'));
    var link = document.createElement('a');
    // Relative to this page, so that it works from any folder of any host.
    link.href = '?' + replay.toString();
    link.textContent = 'replay this game';
    seedLine.textContent = (fromClock ? 'Seed ' + seed + ', from the clock: ' : 'Seed ' + seed + ': ');
    seedLine.appendChild(link);
  };

  Module['battleGameOver'] = function () {
    canvas.dataset.state = 'over';
    statusLine.textContent = 'The game is over.';
  };

  Module['onAbort'] = function (what) {
    canvas.dataset.state = 'failed';
    statusLine.textContent = 'The game could not run: ' + what;
  };
})();
