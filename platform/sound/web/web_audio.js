// The page's side of the Web Audio output (linked with --pre-js; the
// mixing and the song clock are device_output.cpp's).
//
// The song is mixed on the page's main thread, a chunk at a time, a little
// ahead of what is heard (more at each of the page's animation frames and
// at each of the player's reports), and handed to the audio thread: an
// AudioWorklet where the browser has one, otherwise a script processor,
// which plays the same queue on the main thread. Whichever plays it says,
// for each chunk it begins, at which context frame (or context time) its
// first frame is played; the song clock is anchored to that.
//
// A context is made inside the page's first click or key press, at the
// rate songs are mixed at unless the program asks another (the answer to
// the full-screen question is such a gesture; some browsers let only the
// gesture's own handler start sound, and full screen uses it up). It may
// still be "suspended" for a while (some browsers start their audio stream
// only then), and one made without a gesture stays so: the output waits
// for it, nothing is refused. The next real click or key press on the page
// resumes it; while the page has had none, it says so
// (plixPage.soundBlocked).
var PlixWebAudio = (function () {
  // How long the context may take to start after a gesture before the page
  // asks for another, ms.
  var kStartGraceMs = 3000;
  // Whether the output latency may be asked. Firefox (Gecko) can block the
  // page for good when asked (outputLatency and getOutputTimestamp alike,
  // seen with PulseAudio, at any moment until one answer has come): there
  // the clock goes without it, some tens of ms ahead of what is heard.
  var kAsksLatency = !/\bGecko\/\d/.test(navigator.userAgent);
  // The sound library's own mixing rate, Hz: that of the context made at
  // the first gesture.
  var kPreparedRate = 44100;
  var kGestures = ['pointerdown', 'keydown', 'touchend'];

  function newContext(rate) {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    return new AudioContextClass({sampleRate: rate, latencyHint: 'interactive'});
  }

  // The context made at the page's first gesture, until open() takes it.
  var prepared = null;
  function prepare(event) {
    if (!event.isTrusted) return;
    kGestures.forEach(function (type) { window.removeEventListener(type, prepare, true); });
    if (!(window.AudioContext || window.webkitAudioContext)) return;
    try {
      prepared = newContext(kPreparedRate);
    } catch (failure) {
      prepared = null;  // open() says why
      return;
    }
    // Started here, in the gesture's own handler: WebKit lets a context
    // start only while it runs (or a moment after), and open() comes
    // later, once the program has taken the answer, on a busy machine well
    // over a second later. Until then it plays silence.
    prepared.resume().catch(function () {});
  }
  kGestures.forEach(function (type) { window.addEventListener(type, prepare, true); });
  function dropPrepared() {
    if (prepared !== null) prepared.close().catch(function () {});
    prepared = null;
  }

  // A queue of mixed chunks as the audio thread plays them: {left, right,
  // startNumber, songFrame}, planar float; startNumber says which start of a
  // song the chunk belongs to, songFrame the song position of its first frame.
  // `play` fills `frames` frames of the outputs and answers how many came
  // from chunks and, for the first chunk begun in them, the chunk and at
  // which of those frames it begins (null when none began). Runs in the
  // worklet too, so it refers to nothing outside itself.
  function ChunkQueue() {
    this.chunks = [];
    this.offset = 0;  // frames of chunks[0] already played
  }
  ChunkQueue.prototype.push = function (chunk) { this.chunks.push(chunk); };
  ChunkQueue.prototype.play = function (left, right, frames) {
    var at = 0, begun = null;
    while (at < frames && this.chunks.length > 0) {
      var chunk = this.chunks[0];
      if (this.offset === 0 && begun === null) begun = {chunk: chunk, at: at};
      var n = Math.min(frames - at, chunk.left.length - this.offset);
      left.set(chunk.left.subarray(this.offset, this.offset + n), at);
      right.set(chunk.right.subarray(this.offset, this.offset + n), at);
      at += n;
      this.offset += n;
      if (this.offset === chunk.left.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (at < frames) {  // nothing more mixed yet: silence until it comes
      left.fill(0, at, frames);
      right.fill(0, at, frames);
    }
    return {begun: begun, played: at};
  };

  // The worklet's module: the queue above, played on the audio thread; it
  // tells the page which context frame each chunk begins at, how many
  // frames it has played since it last said, and how many it has filled
  // with silence for want of chunks since the first one began (starved).
  // Each of those ends with a chunk beginning, which says so.
  function workletModule() {
    class SongPlayer extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = new ChunkQueue();
        this.played = 0;
        this.starved = 0;
        this.began = false;
        this.port.onmessage = event => this.queue.push(event.data);
      }
      process(inputs, outputs) {
        const out = outputs[0];
        const left = out[0], right = out.length > 1 ? out[1] : new Float32Array(left.length);
        const result = this.queue.play(left, right, left.length);
        this.played += result.played;
        if (this.began) this.starved += left.length - result.played;
        if (result.played > 0) this.began = true;
        if (result.begun !== null) {
          const chunk = result.begun.chunk;
          this.port.postMessage({startNumber: chunk.startNumber, songFrame: chunk.songFrame,
                                 contextFrame: currentFrame + result.begun.at, played: this.played,
                                 starved: this.starved});
          this.played = 0;
        }
        return true;
      }
    }
    registerProcessor('plix-song-player', SongPlayer);
  }

  var audio = null;  // the open output, null when closed

  function blocked() {
    return audio !== null && audio.context.state !== 'running';
  }

  // Tells the page whether the sound waits for a click or key press.
  function updateHint() {
    if (audio === null) return;
    var waiting = blocked() && audio.graceOver;
    if (waiting === audio.hintShown) return;
    audio.hintShown = waiting;
    var page = Module['plixPage'];
    if (page && page.soundBlocked) page.soundBlocked(waiting);
  }

  function onGesture() {
    if (audio === null || audio.context.state === 'running') return;
    audio.context.resume().catch(function () {});
  }

  // What the player says: `played` more frames were taken from the queue,
  // and the chunk `begun` (when not null) began at context time
  // `contextTimeS`. The program hears of it, and mixes more.
  function report(played, begun, contextTimeS) {
    if (audio === null) return;
    audio.queuedFrames -= played;
    if (ABORT) return;
    if (begun !== null) _PlixWebAudioReport(begun.startNumber, begun.songFrame, contextTimeS);
    else _PlixWebAudioReport(-1, 0, 0);
  }

  // At each of the page's animation frames while `opened` is the open
  // output, the program mixes on.
  function feedEachFrame(opened) {
    requestAnimationFrame(function () {
      if (audio !== opened || ABORT) return;
      _PlixWebAudioFeed();
      feedEachFrame(opened);
    });
  }

  function startWorklet(context) {
    var source = ChunkQueue.toString() + '\nChunkQueue.prototype.push = ' + ChunkQueue.prototype.push.toString() +
                 ';\nChunkQueue.prototype.play = ' + ChunkQueue.prototype.play.toString() +
                 ';\n(' + workletModule.toString() + ')();\n';
    var url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    return context.audioWorklet.addModule(url).then(function () {
      URL.revokeObjectURL(url);
      if (audio === null || audio.context !== context) return;
      var node = new AudioWorkletNode(context, 'plix-song-player',
                                      {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      node.port.onmessage = function (event) {
        var m = event.data;
        audio.starvedFrames = m.starved;
        report(m.played, m, m.contextFrame / context.sampleRate);
      };
      node.connect(context.destination);
      audio.node = node;
      audio.send = function (chunk) {
        node.port.postMessage(chunk, [chunk.left.buffer, chunk.right.buffer]);
      };
      report(0, null, 0);  // ready: the first chunks can go
    });
  }

  // The fallback: a script processor playing the same queue on the main
  // thread, long buffers so that a slow frame does not starve it. The time
  // a buffer is played at is the event's playbackTime where the browser
  // gives one, otherwise the context time now plus one buffer.
  function startScriptProcessor(context, frames) {
    var queue = new ChunkQueue();
    var began = false;
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var result = queue.play(out.getChannelData(0), out.getChannelData(1), out.length);
      if (began) audio.starvedFrames += out.length - result.played;
      if (result.played > 0) began = true;
      var startS = Number.isFinite(event.playbackTime) && event.playbackTime > 0
                       ? event.playbackTime : context.currentTime + out.length / context.sampleRate;
      var begun = result.begun;
      report(result.played, begun && begun.chunk, begun ? startS + begun.at / context.sampleRate : 0);
    };
    node.connect(context.destination);
    audio.node = node;
    audio.send = function (chunk) { queue.push(chunk); };
    report(0, null, 0);
  }

  return {
    // Opens a context at `rate` Hz; the script processor, if it comes to
    // that, uses buffers of `scriptFrames`. Answers false when the browser
    // has no Web Audio or will not make a context at that rate.
    open: function (rate, scriptFrames) {
      if (!(window.AudioContext || window.webkitAudioContext)) {
        err('plix: this browser has no Web Audio');
        return false;
      }
      var context = prepared !== null && prepared.sampleRate === rate ? prepared : null;
      var madeInGesture = context !== null;
      if (context === null) {
        dropPrepared();
        try {
          context = newContext(rate);
        } catch (failure) {
          err('plix: cannot start Web Audio at ' + rate + ' Hz: ' + failure.message);
          return false;
        }
      }
      prepared = null;
      if (context.sampleRate !== rate) {
        err('plix: the browser runs Web Audio at ' + context.sampleRate + ' Hz, not ' + rate + ' Hz');
        context.close();
        return false;
      }
      audio = {
        context: context, node: null, send: null, queuedFrames: 0, hintShown: false,
        // Frames the player filled with silence since the song's first one
        // began: the song stopped, or the page fell behind.
        starvedFrames: 0,
        // Whether the context has had its time to start: at once when no
        // gesture came with the open, else when the grace timer fires (the
        // timer itself says so: Firefox's coarse performance.now() can read
        // the timer's own moment as a little before its delay was up).
        graceOver: !(madeInGesture || !navigator.userActivation || navigator.userActivation.isActive),
        hintTimer: 0,
      };
      Module['plixAudio'] = audio;
      context.onstatechange = updateHint;
      kGestures.forEach(function (type) { window.addEventListener(type, onGesture, true); });
      if (context.state !== 'running') context.resume().catch(function () {});
      var opened = audio;
      feedEachFrame(opened);
      audio.hintTimer = setTimeout(function () {
        opened.graceOver = true;
        updateHint();
      }, audio.graceOver ? 0 : kStartGraceMs);

      var started = context.audioWorklet && typeof AudioWorkletNode === 'function'
                        ? startWorklet(context) : Promise.reject(new Error('no AudioWorklet'));
      started.catch(function () {
        if (audio !== null && audio.context === context) startScriptProcessor(context, scriptFrames);
      });
      return true;
    },

    close: function () {
      dropPrepared();
      if (audio === null) return;
      var closing = audio;
      audio = null;
      delete Module['plixAudio'];
      clearTimeout(closing.hintTimer);
      kGestures.forEach(function (type) { window.removeEventListener(type, onGesture, true); });
      closing.context.onstatechange = null;
      if (closing.node) {
        if (closing.node.port) closing.node.port.onmessage = null;
        else closing.node.onaudioprocess = null;
        closing.node.disconnect();
      }
      closing.context.close().catch(function () {});
      if (closing.hintShown) {
        var page = Module['plixPage'];
        if (page && page.soundBlocked) page.soundBlocked(false);
      }
    },

    // Frames sent to the player and not played yet; -1 while it cannot
    // take any (not set up yet, or closed).
    queuedFrames: function () { return audio !== null && audio.send !== null ? audio.queuedFrames : -1; },

    // Hands `frames` frames of interleaved 16-bit stereo at `samples` (a
    // byte address), frames `songFrame` on of the song started
    // `startNumber`-th, to the player.
    send: function (samples, frames, startNumber, songFrame) {
      var left = new Float32Array(frames), right = new Float32Array(frames);
      var from = samples >> 1;
      for (var i = 0; i < frames; ++i) {
        left[i] = HEAP16[from + 2 * i] / 32768;
        right[i] = HEAP16[from + 2 * i + 1] / 32768;
      }
      audio.queuedFrames += frames;
      audio.send({left: left, right: right, startNumber: startNumber, songFrame: songFrame});
    },

    // The song clock's last reading, kept by the program at `address` (a
    // byte address; device_output.cpp's SongClockReading, six doubles), is
    // Module.plixSongClock from now on: {songMs, heardMs, contextTimeS,
    // outputLatencyS, songStartS}, undefined until the first reading.
    shareSongClock: function (address) {
      var at = address >> 3;
      Object.defineProperty(Module, 'plixSongClock', {
        configurable: true,
        enumerable: true,
        get: function () {
          if (!HEAPF64[at + 5]) return undefined;
          return {songMs: HEAPF64[at], heardMs: HEAPF64[at + 1], contextTimeS: HEAPF64[at + 2],
                  outputLatencyS: HEAPF64[at + 3], songStartS: HEAPF64[at + 4]};
        },
      });
    },

    // The context's time and output latency now, s.
    contextTime: function () { return audio === null ? 0 : audio.context.currentTime; },
    outputLatency: function () {
      return audio === null || !kAsksLatency ? 0 : (audio.context.outputLatency || 0);
    },
  };
})();

// A program that ends without having opened the output leaves no context
// behind (registered once the runtime is there to take it).
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  addOnExit(function () { PlixWebAudio.close(); });
});
