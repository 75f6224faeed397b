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

  // Each parameter of the address as two arguments of main: name, value,
  // encoded again, so that a zero byte ("%00") does not end the C string.
  var parameters = new URLSearchParams(window.location.search);
  Module['arguments'] = [];
  parameters.forEach(function (value, name) {
    Module['arguments'].push(encodeURIComponent(name), encodeURIComponent(value));
  });

  var viewer = document.getElementById('viewer');
  var stage = document.getElementById('stage');
  var below = document.getElementById('below');
  var turnHint = document.getElementById('turn');
  var root = document.documentElement;
  // Whole factors of device pixels draw every pixel of the page alike; they
  // are taken while they fill this share of the room, and beyond it (phones,
  // odd windows) the largest size that fits, drawn nearest-neighbour: a
  // glyph's edges may then differ by a device pixel, but nothing is blurred.
  var kWholeShare = 0.8;
  // Layout keeps lengths in 64ths of a CSS pixel: a width it cannot keep
  // (a third of one, at ratio 3) is rounded, and the canvas is then drawn a
  // device pixel narrower, its columns shifted.
  function kept(length) {
    return Math.abs(length * 64 - Math.round(length * 64)) < 1e-6;
  }
  // The size of the canvas in CSS pixels for a room of roomWidth x roomHeight
  // CSS pixels at ratio device pixels each. Its device width is a multiple of
  // 4, so that its height at 4:3 is whole too, and one that layout keeps.
  function chooseSize(roomWidth, roomHeight, ratio) {
    var room = Math.min(roomWidth / width, roomHeight / height) * ratio;
    var whole = Math.floor(room);
    var deviceWidth = whole * width;
    if (whole < 1 || whole < kWholeShare * room) deviceWidth = largestFitting(room, ratio);
    return { width: deviceWidth / ratio, height: deviceWidth * 3 / 4 / ratio };
  }
  // The widest device width, a multiple of 4 that layout keeps, within room
  // times the game's width.
  function largestFitting(room, ratio) {
    var most = Math.max(4, Math.floor(room * width / 4) * 4);
    for (var tried = most; tried > 4 && tried > most - 400; tried -= 4) {
      if (kept(tried / ratio) && kept(tried * 3 / 4 / ratio)) return tried;
    }
    return most;
  }
  // The lines beneath never take the game below a readable size: its text
  // 10 CSS px tall, the canvas 400 x 300, or all the room there is where
  // that is less; past it they wrap beneath the game and the page scrolls.
  var kReadableWidth = 400;
  function readableSize(roomWidth, roomHeight, ratio) {
    var room = Math.min(roomWidth / width, roomHeight / height, kReadableWidth / width) * ratio;
    var deviceWidth = largestFitting(room, ratio);
    return { width: deviceWidth / ratio, height: deviceWidth * 3 / 4 / ratio };
  }
  Module['battleChooseSize'] = chooseSize;
  // The margin that centres a box of size in room, in whole CSS pixels: a
  // third of one (ratio 3) is a fraction layout cannot keep, and browsers
  // would round it to different device pixels.
  function snapped(room, size) {
    return Math.max(0, Math.floor((room - size) / 2));
  }
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === stage;
    document.body.classList.toggle('fullscreen', full);
    var roomWidth = full ? window.innerWidth : root.clientWidth;
    var roomHeight = window.innerHeight;
    var size = chooseSize(roomWidth, roomHeight, ratio);
    var readable = readableSize(roomWidth, roomHeight, ratio);
    // The words and controls beneath stay in sight, and their text grows with
    // the game's, so that the room they take depends on the size chosen: the
    // size only shrinks from round to round until they fit beneath it, or
    // down to the readable size.
    for (var round = 0; round < 8 && !full; round += 1) {
      turnHint.hidden = !(window.innerHeight > window.innerWidth && size.width < width);
      root.style.setProperty('--u', Math.min(1.5, size.width / width) + 'px');
      below.style.width = size.width + 'px';
      var next = chooseSize(roomWidth, Math.max(1, roomHeight - below.getBoundingClientRect().height), ratio);
      if (next.width < readable.width) next = readable;
      if (next.width >= size.width) break;
      size = next;
    }
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
    canvas.style.marginLeft = snapped(roomWidth, size.width) + 'px';
    canvas.style.marginTop = full ? snapped(roomHeight, size.height) + 'px' : '0';
    canvas.dataset.scale = (size.width * ratio / width).toFixed(4);
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // Fullscreen: the button and f (without a modifier, and not while typing
  // a frame number) put the game alone on the screen; Escape leaves, as the
  // browser has it. f is neither a key of the game nor of the viewer.
  var fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.hidden = !document.fullscreenEnabled;
  function toggleFullscreen() {
    if (!document.fullscreenEnabled) return;
    var asked = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
    if (asked && asked.catch) asked.catch(function () {});
  }
  fullscreenButton.addEventListener('click', toggleFullscreen);
  window.addEventListener('keydown', function (event) {
    if (event.key !== 'f' || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target instanceof HTMLInputElement && event.target.type === 'number') return;
    event.stopImmediatePropagation();
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
  }, true);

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
    setPlaying(!prompt);
    if (frames === 1) canvas.dataset.firstFrameMs = performance.now().toFixed(1);
  };

  Module['battleAnnounce'] = function (text) {
    var line = document.createElement('p');
    line.textContent = text;
    actions.appendChild(line);
    while (actions.childElementCount > kLinesKept) actions.removeChild(actions.firstElementChild);
  };

  // The page's own address with these parameters, relative to this page, so
  // that it works from any folder of any host.
  function pageAddress(pairs) {
    return '?' + pairs.map(function (pair) {
      return pair[1] === null ? pair[0] : pair[0] + '=' + encodeURIComponent(pair[1]);
    }).join('&');
  }
  function addLink(text, href) {
    var link = document.createElement('a');
    link.href = href;
    link.textContent = text;
    seedLine.appendChild(link);
  }
  var shownSeed = '';
  var watching = false;
  Module['battleShowSeed'] = function (seed, fromClock, problem) {
    shownSeed = seed;
    if (problem) {
      problemLine.textContent = problem + ' This is a game from the clock instead.';
      problemLine.hidden = false;
    }
    watching = !problem && (parameters.has('watch') || parameters.has('frame') || parameters.has('chapter'));
    var replay = [['seed', seed]];
    if (!problem && !watching && parameters.has('pause-ms')) replay.push(['pause-ms', parameters.get('pause-ms')]);
    seedLine.textContent = (fromClock ? 'Seed ' + seed + ', from the clock: ' : 'Seed ' + seed + ': ');
    if (watching) {
      // The viewer links back to the game, played.
      addLink('play this game', pageAddress(replay));
    } else {
      addLink('replay this game', pageAddress(replay));
      seedLine.appendChild(document.createTextNode(' \u00b7 '));
      addLink('watch it frame by frame', pageAddress([['seed', seed], ['watch', null]]));
    }
    // The lines beneath may have grown: the page makes room for them.
    fit();
  };

  // A note from the viewer: a moment past the game's end.
  Module['battleViewerNote'] = function (text) {
    problemLine.textContent = text;
    problemLine.hidden = false;
    fit();
  };

  Module['battleGameOver'] = function () {
    canvas.dataset.state = 'over';
    setPlaying(false);
    statusLine.textContent = 'The game is over.';
    fit();
  };

  // The viewer (?seed=S&watch): the page's keys, buttons and seek bar queue
  // key names, as the window viewer's keys; the game's side reads them one by
  // one (frontends/web/ViewerKeys.cpp says what each means).
  var viewerStatus = document.getElementById('viewer-status');
  var seek = document.getElementById('seek');
  var chapterMarks = document.getElementById('chapter-marks');
  var marks = document.getElementById('marks');
  var playPause = document.getElementById('play-pause');
  var gotoForm = document.getElementById('goto');
  var gotoFrame = document.getElementById('goto-frame');
  var kKeysKept = 256;
  var viewerKeys = [];
  var viewerTotal = 1;
  // Where in viewerKeys a go-to waits that the viewer has not begun to take,
  // at the end of the queue; -1 when there is none.
  var pendingGoTo = -1;
  // Queues the keys whole or not at all: a sequence cut short would leave
  // the viewer in the middle of typing a frame number.
  function queueKeys(keys) {
    if (viewerKeys.length + keys.length > kKeysKept) return;
    pendingGoTo = -1;
    Array.prototype.push.apply(viewerKeys, keys);
    Module.battleWake();
  }
  // A position, not a key: a go-to not yet begun gives way to the next, so
  // that a flood of the seek bar's input events lands on the last.
  function goTo(frame) {
    if (pendingGoTo >= 0) viewerKeys.length = pendingGoTo;
    var start = viewerKeys.length;
    queueKeys(['Escape', 'g'].concat(String(frame).split(''), ['Enter']));
    if (viewerKeys.length > start) pendingGoTo = start;
  }
  Module['battleViewerTakeKey'] = function () {
    if (!viewerKeys.length) return '';
    // Once the viewer takes its first key, a go-to is under way.
    pendingGoTo = pendingGoTo > 0 ? pendingGoTo - 1 : -1;
    return viewerKeys.shift();
  };
  // Keys the browser would otherwise use to scroll the page.
  var kScrollKeys = [' ', 'PageUp', 'PageDown', 'Home', 'End', 'ArrowLeft', 'ArrowRight'];
  var kSeekKeys = ['PageUp', 'PageDown', 'Home', 'End', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
  function onViewerKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab') return;
    var target = event.target;
    // The go-to field keeps its keys, the seek bar those that move it, and a
    // button Space and Enter, which press it; every other key is the viewer's.
    if (target === gotoFrame) return;
    if (target === seek && kSeekKeys.indexOf(event.key) >= 0) return;
    if (target instanceof HTMLButtonElement && (event.key === ' ' || event.key === 'Enter')) return;
    if (kScrollKeys.indexOf(event.key) >= 0) event.preventDefault();
    queueKeys([event.key]);
  }
  Module['battleViewerStart'] = function (total) {
    viewerTotal = Math.max(1, total);
    seek.max = String(viewerTotal);
    gotoFrame.max = String(viewerTotal);
    canvas.setAttribute('aria-label', 'The recorded game, at the frame the status line beneath names');
    document.body.classList.add('watching');
    viewer.hidden = false;
    shareButton.hidden = false;
    document.addEventListener('keydown', onViewerKey);
    viewer.querySelectorAll('button[data-key]').forEach(function (button) {
      button.addEventListener('click', function () { queueKeys([button.dataset.key]); });
    });
    seek.addEventListener('input', function () { goTo(seek.value); });
    gotoForm.addEventListener('submit', function (event) {
      event.preventDefault();
      if (/^[0-9]+$/.test(gotoFrame.value)) goTo(gotoFrame.value);
    });
    fit();
  };
  function placeMark(mark) {
    var frame = Number(mark.dataset.frame);
    mark.style.left = 'calc(' + ((frame - 1) / Math.max(1, viewerTotal - 1)) * 100 + '% - 1px)';
  }
  Module['battleViewerChapter'] = function (frame, title) {
    var option = document.createElement('option');
    option.value = String(frame);
    option.label = title;
    chapterMarks.appendChild(option);
    var mark = document.createElement('span');
    mark.title = 'frame ' + frame + ': ' + title;
    mark.dataset.frame = String(frame);
    placeMark(mark);
    marks.appendChild(mark);
  };
  // The film grows while it is recorded: the seek bar reaches its last frame
  // so far, the chapters' ticks move to match; the go-to field takes any
  // frame until the film's length is known.
  Module['battleViewerGrow'] = function (total, recording) {
    viewerTotal = Math.max(1, total);
    seek.max = String(viewerTotal);
    if (recording) gotoFrame.removeAttribute('max');
    else gotoFrame.max = String(viewerTotal);
    Array.prototype.forEach.call(marks.children, placeMark);
  };
  // The viewer's address follows its frame (?seed=S&frame=N), so that the
  // address bar always holds a link to the moment shown; browsers allow only
  // so many changes a second, so while playing it is written at most four
  // times a second, and always the last frame.
  var kAddressMs = 250;
  var addressFrame = null;
  var addressWritten = null;
  var addressTimer = null;
  function momentAddress(frame) {
    return pageAddress([['seed', shownSeed], ['frame', frame]]);
  }
  function followAddress(frame) {
    addressFrame = frame;
    if (addressTimer !== null || addressFrame === addressWritten) return;
    addressWritten = addressFrame;
    try {
      history.replaceState(history.state, '', momentAddress(addressFrame));
    } catch (error) {
      // A browser that refuses keeps the address it had.
    }
    addressTimer = setTimeout(function () {
      addressTimer = null;
      followAddress(addressFrame);
    }, kAddressMs);
  }
  // Share: the system's own sheet where the browser has one, else the
  // address is copied; the live region says which.
  var shareButton = document.getElementById('share');
  var sharedLine = document.getElementById('shared');
  function share() {
    var frame = canvas.dataset.frame;
    var address = new URL(momentAddress(frame), window.location.href).href;
    var say = function (text) { sharedLine.textContent = text; fit(); };
    if (navigator.share) {
      navigator.share({ title: 'Battle: seed ' + shownSeed + ', frame ' + frame, url: address })
        .then(function () { say('Shared frame ' + frame + '.'); }, function () {});
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(address).then(
        function () { say('The address of frame ' + frame + ' is copied: paste it to share this moment.'); },
        function () { say('Copy the address from the address bar to share frame ' + frame + '.'); });
    } else {
      say('Copy the address from the address bar to share frame ' + frame + '.');
    }
  }
  shareButton.addEventListener('click', share);

  Module['battleViewerShow'] = function (bytes, top, rows, status) {
    if (rows > 0) {
      var pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0, 0, top, width, rows);
    }
    viewerStatus.textContent = status;
    var shown = /^frame (\d+) of (\d+)  \S+  (paused|playing)/.exec(status);
    if (!shown) return;
    canvas.dataset.frame = shown[1];
    canvas.dataset.state = shown[3];
    setPlaying(shown[3] === 'playing');
    if (seek.value !== shown[1]) seek.value = shown[1];
    seek.setAttribute('aria-valuetext', status);
    playPause.textContent = shown[3] === 'paused' ? 'Resume' : 'Pause';
    // The first frame is the one the address asked for.
    if (addressWritten === null) addressWritten = shown[1];
    followAddress(shown[1]);
  };

  // The screen stays on while the game or the viewer plays: a Screen Wake
  // Lock, let go when the viewer is paused, the page hidden or the game over
  // (the browser lets go by itself when the page is hidden, and it is asked
  // for again when the page shows). Where the browser has none, or refuses,
  // the screen does as it always does. canvas.dataset.awake says which:
  // held, released, refused or none.
  var wakeLock = null;
  var asking = false;
  var playing = false;
  function keepAwake() {
    var want = playing && document.visibilityState === 'visible';
    if (!('wakeLock' in navigator)) {
      canvas.dataset.awake = 'none';
      return;
    }
    if (want && !wakeLock && !asking) {
      asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        asking = false;
        wakeLock = lock;
        canvas.dataset.awake = 'held';
        lock.addEventListener('release', function () {
          if (wakeLock === lock) wakeLock = null;
          canvas.dataset.awake = 'released';
          keepAwake();
        });
        keepAwake();
      }, function () {
        asking = false;
        canvas.dataset.awake = 'refused';
      });
    } else if (!want && wakeLock) {
      var lock = wakeLock;
      wakeLock = null;
      lock.release().catch(function () {});
    }
  }
  function setPlaying(now) {
    if (now === playing) return;
    playing = now;
    keepAwake();
  }
  document.addEventListener('visibilitychange', keepAwake);

  // Offline: the service worker keeps the page's files after one visit
  // (sw.js). Where the browser has none, or refuses it (a page in a frame of
  // another site), the page works as before, online.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  Module['onAbort'] = function (what) {
    canvas.dataset.state = 'failed';
    setPlaying(false);
    statusLine.textContent = 'The game could not run: ' + what;
  };
})();
