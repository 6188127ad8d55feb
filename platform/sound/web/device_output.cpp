// Output to the page's Web Audio: an AudioContext at the mixing rate with a
// script processor that asks the library for each buffer of the playing
// song, 16-bit stereo. The song clock follows the audio context's own clock
// less its output latency (what the listener hears now), smoothed.
//
// The script processor runs on the page's main thread, between frames: its
// buffers are long so that a slow frame does not starve it. That delays
// the start of the song, not the clock's accuracy: the clock follows the
// context time each buffer is played at.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sound/state.h"

namespace {

constexpr int kDeviceBufferFrames = 8192;  // frames per script processor buffer (a power of two), ~186 ms

// Buffers whose start times decide when the song started: the browser's
// time for one buffer now and then comes late by a fraction of a buffer.
constexpr int kStartWindowBuffers = 5;

// What the Web Audio output keeps besides soundState's device fields.
struct WebAudioState {
    // Context time at which the playing song's first frame is heard, s: the
    // median of what the last buffers say (a single late one changes
    // nothing; frames the browser dropped move it after a few buffers).
    // Known once the song's first buffer has been handed over.
    double songStartS = 0.0;
    bool songStartKnown = false;
    double recentStartsS[kStartWindowBuffers] = {};  // what the last buffers said, s, oldest overwritten
    int recentCount = 0;                             // entries of recentStartsS in use
    int nextRecent = 0;                              // the entry the next buffer overwrites
    std::vector<std::int16_t> mixed;  // the buffer being handed over, interleaved stereo
};

WebAudioState webAudio;

// Opens an AudioContext at `rate` Hz with a script processor of `frames`
// frames, stereo. Answers 1 when it runs; 0 when the browser has no Web
// Audio or will not start it (no user gesture on the page yet).
EM_JS(int, OpenAudioContext, (int rate, int frames), {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
        err('plix: this browser has no Web Audio');
        return 0;
    }
    let context;
    try {
        context = new AudioContextClass({sampleRate: rate, latencyHint: 'interactive'});
    } catch (failure) {
        err('plix: cannot start Web Audio at ' + rate + ' Hz: ' + failure.message);
        return 0;
    }
    if (context.state !== 'running') {
        err('plix: the browser does not let this page play sound yet (state ' + context.state + ')');
        context.close();
        return 0;
    }
    const processor = context.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const left = out.getChannelData(0);
        const right = out.getChannelData(1);
        const at = ABORT ? 0 : _PlixWebAudioMix(out.length, event.playbackTime);
        if (!at) {
            left.fill(0);
            right.fill(0);
            return;
        }
        const samples = HEAP16.subarray(at >> 1, (at >> 1) + 2 * out.length);
        for (let i = 0; i < out.length; ++i) {
            left[i] = samples[2 * i] / 32768;
            right[i] = samples[2 * i + 1] / 32768;
        }
    };
    processor.connect(context.destination);
    Module['plixAudio'] = {context: context, processor: processor};
    return 1;
});

EM_JS(void, CloseAudioContext, (), {
    const audio = Module['plixAudio'];
    if (!audio) return;
    audio.processor.onaudioprocess = null;
    audio.processor.disconnect();
    audio.context.close();
    delete Module['plixAudio'];
});

// The audio context's time and its output latency now, s.
EM_JS(void, ReadContextTime, (double* timeS, double* latencyS), {
    const audio = Module['plixAudio'];
    HEAPF64[timeS >> 3] = audio ? audio.context.currentTime : 0;
    HEAPF64[latencyS >> 3] = audio ? (audio.context.outputLatency || 0) : 0;
});

// What the page can read of the song clock at the last reading: the song
// time answered and the song position heard then (ms); the context time and
// output latency it was read at, and the context time at which the song's
// first frame was heard (s; 0 when unknown).
EM_JS(void, PublishSongClock, (int songMs, double heardMs, double contextTimeS, double latencyS, double songStartS), {
    Module['plixSongClock'] = {songMs: songMs, heardMs: heardMs, contextTimeS: contextTimeS,
                               outputLatencyS: latencyS, songStartS: songStartS};
});

class Device final : public SoundOutput {
public:
    bool Open(int rate) override {
        if (!OpenAudioContext(rate, kDeviceBufferFrames)) return false;
        soundState.deviceId = 1;
        soundState.deviceLatencyMs = kDeviceBufferFrames * 1000.0 / rate;
        return true;
    }

    void Close() override {
        if (soundState.deviceId == 0) return;
        CloseAudioContext();
        soundState.deviceId = 0;
        webAudio = WebAudioState{};
    }

    void SongStarted(FMUSIC_MODULE* song) override {
        song->clock.Reset();
        song->clock.SetBufferLength(soundState.deviceLatencyMs);
        webAudio.songStartKnown = false;
        webAudio.recentCount = 0;
        webAudio.nextRecent = 0;
    }

    // What the listener hears now is the context's time less its output
    // latency; the clock follows it.
    int SongTime(FMUSIC_MODULE* song) override {
        const std::int64_t nowNs = WallNs();
        double contextTimeS = 0.0, latencyS = 0.0;
        ReadContextTime(&contextTimeS, &latencyS);
        double heardMs = 0.0;
        const bool known = song == soundState.playing && webAudio.songStartKnown;
        if (known) {
            heardMs = (contextTimeS - latencyS - webAudio.songStartS) * 1000.0;
            song->clock.Anchor(heardMs, nowNs);
        }
        const int songMs = song->clock.Read(nowNs);
        PublishSongClock(songMs, heardMs, contextTimeS, latencyS, known ? webAudio.songStartS : 0.0);
        return songMs;
    }

    // Real time since the first reading without a song (the demo's first
    // frame), so a dialog left open at start-up does not eat into the show.
    int TimeWithoutSong() override {
        const std::int64_t nowNs = WallNs();
        if (soundState.noSongStartNs == 0) soundState.noSongStartNs = nowNs;
        const int ms = static_cast<int>((nowNs - soundState.noSongStartNs) / 1000000);
        PublishSongClock(ms, 0.0, 0.0, 0.0, 0.0);
        return ms;
    }
};

}  // namespace

// The script processor's request for the next `frames` frames, first heard
// at context time `playbackTimeS`: answers where they are (interleaved
// stereo int16), or none for silence.
extern "C" EMSCRIPTEN_KEEPALIVE std::int16_t* PlixWebAudioMix(int frames, double playbackTimeS) {
    std::lock_guard<std::mutex> hold(audioLock);
    FMUSIC_MODULE* playing = soundState.playing;
    if (playing == nullptr || frames <= 0) return nullptr;
    // Where this buffer starts in the song says when the song started.
    webAudio.recentStartsS[webAudio.nextRecent] =
        playbackTimeS - static_cast<double>(playing->framesMixed) / soundState.mixRate;
    webAudio.nextRecent = (webAudio.nextRecent + 1) % kStartWindowBuffers;
    webAudio.recentCount = std::min(webAudio.recentCount + 1, kStartWindowBuffers);
    double sorted[kStartWindowBuffers];
    std::copy(webAudio.recentStartsS, webAudio.recentStartsS + webAudio.recentCount, sorted);
    std::sort(sorted, sorted + webAudio.recentCount);
    webAudio.songStartS = sorted[webAudio.recentCount / 2];
    webAudio.songStartKnown = true;
    webAudio.mixed.resize(static_cast<std::size_t>(frames) * 2);
    SoundMixSong(playing, webAudio.mixed.data(), frames);
    return webAudio.mixed.data();
}

SoundOutput& DeviceOutput() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static Device* const device = new Device;
    return *device;
}
