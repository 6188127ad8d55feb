// Output to the page's Web Audio (web_audio.js plays it): the song is
// mixed here, a chunk at a time, a little ahead of what is heard (when a
// song starts, at each of the page's frames and at each of the player's
// reports), and the player says at which context time each chunk begins.
// The song clock follows the audio context's own clock less its output
// latency (what the listener hears now), smoothed; reading it only notes
// the reading where the page can see it (Module.plixSongClock).
//
// The context may not run yet (the browser waits for the user's click or
// key press, or is still starting its audio): until it does, nothing is
// heard and the song time stays at 0.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/state.h"

namespace {

constexpr int kChunkFrames = 2048;  // frames mixed and handed over at a time, ~46 ms
// How much is kept mixed ahead of what the player has taken, ms. The page
// mixes more at each of its frames and at each of the player's reports,
// but only when its main thread is free, and what it hands over reaches the
// worklet only as the browser passes it on (WebKit on two busy cores was
// seen taking up to 650 ms while the song started): this much covers a
// slow stretch of the page's frames on top of that.
constexpr double kLeadMs = 1500.0;
// The script processor's buffer (a power of two), where there is no
// AudioWorklet: long, because it plays on the page's main thread, between
// frames.
constexpr int kScriptProcessorFrames = 8192;

// Chunk starts whose context times decide when the song started: with the
// script processor, the time of a buffer now and then comes late by a
// fraction of it.
constexpr int kStartWindowChunks = 5;

// What the Web Audio output keeps besides soundState's device fields.
// The open audio context's side here; zero when none is open.
struct WebAudioState {
    bool open = false;
    double bufferMs = 0.0;  // one chunk: the clock's smoothing span, ms
    int leadFrames = 0;     // kLeadMs at the open rate, frames
    int startsSoFar = 0;  // songs started since the output opened: tells the chunks of one start from another's

    // Context time at which the playing song's first frame is heard, s: the
    // median of what the last chunk starts say (a single late one changes
    // nothing; frames the browser dropped move it after a few chunks).
    // Known once the first chunk has begun to play.
    double songStartS = 0.0;
    bool songStartKnown = false;
    double recentStartsS[kStartWindowChunks] = {};  // what the last chunk starts said, s, oldest overwritten
    int recentCount = 0;                            // entries of recentStartsS in use
    int nextRecent = 0;                             // the entry the next chunk start overwrites
    std::vector<std::int16_t> mixed;  // the chunk being handed over, interleaved stereo
};

WebAudioState webAudio;

EM_JS(int, OpenAudioContext, (int rate, int scriptProcessorFrames), {
    return PlixWebAudio.open(rate, scriptProcessorFrames) ? 1 : 0;
});

EM_JS(void, CloseAudioContext, (), { PlixWebAudio.close(); });

// Frames handed over and not played yet; -1 while the player takes none.
EM_JS(int, QueuedFrames, (), { return PlixWebAudio.queuedFrames(); });

EM_JS(void, SendChunk, (const std::int16_t* samples, int frames, int startNumber, double songFrame), {
    PlixWebAudio.send(samples, frames, startNumber, songFrame);
});

// The audio context's time and its output latency now, s.
EM_JS(void, ReadContextTime, (double* timeS, double* latencyS), {
    HEAPF64[timeS >> 3] = PlixWebAudio.contextTime();
    HEAPF64[latencyS >> 3] = PlixWebAudio.outputLatency();
});

// The song clock's last reading, which the page reads as
// Module.plixSongClock (web_audio.js reads these fields from memory, in
// this order): the song time answered and the song position heard then,
// ms; the context time and output latency it was read at, and the context
// time at which the song's first frame was heard, s (0 when unknown). Kept
// when the output closes: the page sees the last reading.
struct SongClockReading {
    double songMs = 0.0;
    double heardMs = 0.0;
    double contextTimeS = 0.0;
    double outputLatencyS = 0.0;
    double songStartS = 0.0;
    double taken = 0.0;  // 1 once there is a reading; until then the page sees none
};

static_assert(sizeof(SongClockReading) == 6 * sizeof(double), "web_audio.js reads six doubles");

SongClockReading lastReading;

// Shows the page where the last reading is kept.
EM_JS(void, ShareSongClockReading, (const SongClockReading* reading), {
    PlixWebAudio.shareSongClock(reading);
});

void NoteReading(int songMs, double heardMs, double contextTimeS, double latencyS, double songStartS) {
    lastReading = SongClockReading{static_cast<double>(songMs), heardMs, contextTimeS, latencyS, songStartS, 1.0};
}

// Under audioLock: frames of `playing` mixed and not played yet; -1 while
// the player takes none. The player's reports say how much it has taken,
// but they reach the page late when its main thread (or the browser) is
// busy: once the song's start is known, the context's clock says it too,
// and the fewer of the two counts.
int Unplayed(const FMUSIC_MODULE* playing) {
    const int queued = QueuedFrames();
    if (queued < 0 || !webAudio.songStartKnown) return queued;
    double contextTimeS = 0.0, latencyS = 0.0;
    ReadContextTime(&contextTimeS, &latencyS);
    const double byClock = static_cast<double>(playing->framesMixed) -
                           (contextTimeS - webAudio.songStartS) * soundState.mixRate;
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(queued), std::floor(byClock))));
}

// Under audioLock: mixes `playing` (the song the output plays, if any) on
// until kLeadMs wait to be played.
void TopUp(FMUSIC_MODULE* playing) {
    if (playing == nullptr) return;
    for (int queued = Unplayed(playing); queued >= 0 && queued < webAudio.leadFrames; queued += kChunkFrames) {
        const double songFrame = static_cast<double>(playing->framesMixed);
        webAudio.mixed.resize(static_cast<std::size_t>(kChunkFrames) * 2);
        SoundMixSong(playing, webAudio.mixed.data(), kChunkFrames);
        SendChunk(webAudio.mixed.data(), kChunkFrames, webAudio.startsSoFar, songFrame);
    }
}

class Device final : public SoundOutput {
public:
    Device() { ShareSongClockReading(&lastReading); }

    bool Open(int rate) override {
        if (!OpenAudioContext(rate, kScriptProcessorFrames)) return false;
        webAudio.open = true;
        webAudio.bufferMs = kChunkFrames * 1000.0 / rate;
        webAudio.leadFrames = static_cast<int>(std::ceil(kLeadMs * rate / 1000.0));
        return true;
    }

    void Close() override {
        if (!webAudio.open) return;
        CloseAudioContext();
        webAudio = WebAudioState{};
    }

    void SongStarted(FMUSIC_MODULE* song) override {
        song->clock.Reset();
        song->clock.SetBufferLength(webAudio.bufferMs);
        ++webAudio.startsSoFar;
        webAudio.songStartKnown = false;
        webAudio.recentCount = 0;
        webAudio.nextRecent = 0;
        TopUp(song);  // its first chunks go at once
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
        NoteReading(songMs, heardMs, contextTimeS, latencyS, known ? webAudio.songStartS : 0.0);
        return songMs;
    }

    int TimeWithoutSong() override {
        const int ms = SoundOutput::TimeWithoutSong();
        NoteReading(ms, 0.0, 0.0, 0.0, 0.0);
        return ms;
    }
};

}  // namespace

// The player's word: the chunk of the `startNumber`-th song start whose
// first frame is song frame `songFrame` began to play at context time
// `contextTimeS` (`startNumber` < 0: only that more can be taken). Mixes on.
extern "C" EMSCRIPTEN_KEEPALIVE void PlixWebAudioReport(int startNumber, double songFrame, double contextTimeS) {
    std::lock_guard<std::mutex> hold(audioLock);
    if (startNumber == webAudio.startsSoFar && soundState.playing != nullptr) {
        webAudio.recentStartsS[webAudio.nextRecent] = contextTimeS - songFrame / soundState.mixRate;
        webAudio.nextRecent = (webAudio.nextRecent + 1) % kStartWindowChunks;
        webAudio.recentCount = std::min(webAudio.recentCount + 1, kStartWindowChunks);
        double sorted[kStartWindowChunks];
        std::copy(webAudio.recentStartsS, webAudio.recentStartsS + webAudio.recentCount, sorted);
        std::sort(sorted, sorted + webAudio.recentCount);
        webAudio.songStartS = sorted[webAudio.recentCount / 2];
        webAudio.songStartKnown = true;
    }
    TopUp(soundState.playing);
}

// The page's frame: mixes on.
extern "C" EMSCRIPTEN_KEEPALIVE void PlixWebAudioFeed() {
    std::lock_guard<std::mutex> hold(audioLock);
    TopUp(soundState.playing);
}

SoundOutput& DeviceOutput() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static Device* const device = new Device;
    return *device;
}
