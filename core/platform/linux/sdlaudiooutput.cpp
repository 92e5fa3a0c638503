#include "core/platform/linux/sdlaudiooutput.h"
#include "core/platform/linux/audiotimeline.h"
#include "core/platform/sharedlibrary.h"

#include <QFile>
#include <QLoggingCategory>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

Q_LOGGING_CATEGORY(lcAudio, "horavox.sound", QtWarningMsg)

namespace hv {

namespace {

constexpr int DeviceRate = 22050;
constexpr Uint16 DeviceFormat = AUDIO_S16LSB;
constexpr int DeviceChannels = 2;
// 93 ms at 22,050 Hz: smaller buffers leave audible gaps on a busy machine.
constexpr int BufferFrames = 2048;
// How long before its first frame is heard the device asks for a buffer. Measured on PulseAudio
// with this buffer size: about three quarters of a buffer (a whole one made the full-hour clip
// 26 ms early).
constexpr int64_t DeviceLatencyNs = int64_t(BufferFrames) * 3 / 4 * 1'000'000'000 / DeviceRate;
// A request later than this behind the stream's timeline means the stream fell behind.
constexpr int64_t BufferNs = int64_t(BufferFrames) * 1'000'000'000 / DeviceRate;
constexpr int SpeechChannel = 0;
constexpr int ClipChannel = 1;
// The GUI thread waits no longer than this for the sound thread: a frozen sound server can hold
// it inside SDL for ever.
constexpr auto LoopStartLimit = std::chrono::milliseconds(2000);
constexpr auto ExitLimit = std::chrono::milliseconds(1000);

// SDL2 and SDL2_mixer, with the forty-odd libraries they pull in, are loaded when the first
// sound plays: linked in, they cost start-up time and memory on every run.
#define HV_MIX_FUNCTIONS(X)                                                                                            \
    X(Mix_AllocateChannels)                                                                                            \
    X(Mix_ChannelFinished)                                                                                             \
    X(Mix_CloseAudio)                                                                                                  \
    X(Mix_FreeChunk)                                                                                                   \
    X(Mix_FreeMusic)                                                                                                   \
    X(Mix_HaltChannel)                                                                                                 \
    X(Mix_HaltMusic)                                                                                                   \
    X(Mix_LoadMUS)                                                                                                     \
    X(Mix_LoadWAV_RW)                                                                                                  \
    X(Mix_OpenAudioDevice)                                                                                             \
    X(Mix_PlayChannelTimed)                                                                                            \
    X(Mix_PlayMusic)                                                                                                   \
    X(Mix_Playing)                                                                                                     \
    X(Mix_PlayingMusic)                                                                                                \
    X(Mix_QuickLoad_RAW)                                                                                               \
    X(Mix_SetPostMix)
#define HV_SDL_FUNCTIONS(X)                                                                                            \
    X(SDL_BuildAudioCVT)                                                                                               \
    X(SDL_ConvertAudio)                                                                                                \
    X(SDL_FreeWAV)                                                                                                     \
    X(SDL_GetCurrentAudioDriver)                                                                                       \
    X(SDL_FlushEvents)                                                                                                 \
    X(SDL_GetError)                                                                                                    \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_LoadWAV_RW)                                                                                                  \
    X(SDL_PeepEvents)                                                                                                  \
    X(SDL_QuitSubSystem)                                                                                               \
    X(SDL_RWFromConstMem)                                                                                              \
    X(SDL_ResetHint)                                                                                                   \
    X(SDL_SetHint)                                                                                                     \
    X(SDL_SetHintWithPriority)                                                                                         \
    X(SDL_WasInit)                                                                                                     \
    X(SDL_free)                                                                                                        \
    X(SDL_malloc)

struct SdlApi {
#define HV_SDL_FN(name) decltype(&::name) name = nullptr;
    HV_SDL_FUNCTIONS(HV_SDL_FN)
    HV_MIX_FUNCTIONS(HV_SDL_FN)
#undef HV_SDL_FN
};

const SdlApi *loadSdl()
{
    static const SdlApi *api = []() -> const SdlApi * {
        static SdlApi a;
#define HV_SDL_FN(name) {#name, reinterpret_cast<void **>(&a.name)},
        const LibraryFunction core[] = {HV_SDL_FUNCTIONS(HV_SDL_FN)};
        const LibraryFunction mixer[] = {HV_MIX_FUNCTIONS(HV_SDL_FN)};
#undef HV_SDL_FN
        QString problem;
        if (!openLibrary("libSDL2-2.0.so.0", core, LibraryScope::Global, &problem) ||
            !openLibrary("libSDL2_mixer-2.0.so.0", mixer, LibraryScope::Global, &problem)) {
            qCWarning(lcAudio).noquote() << "no SDL2_mixer:" << problem;
            return nullptr;
        }
        return &a;
    }();
    return api;
}

const SdlApi *sdl = nullptr;

struct WaveInfo {
    int tag = 0, channels = 0, rate = 0, bits = 0;
    QByteArrayView pcm;
};

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return u[0] | u[1] << 8 | u[2] << 16 | quint32(u[3]) << 24;
}

quint16 le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | u[1] << 8);
}

// The format and the samples of a RIFF WAVE image; tag 0 when it is not one.
WaveInfo parseWave(QByteArrayView w)
{
    WaveInfo info;
    if (w.size() < 12 || std::memcmp(w.data(), "RIFF", 4) != 0 || std::memcmp(w.data() + 8, "WAVE", 4) != 0)
        return info;
    qsizetype pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= w.size()) {
        const char *c = w.data() + pos;
        const qsizetype size = le32(c + 4);
        const qsizetype body = pos + 8;
        if (std::memcmp(c, "fmt ", 4) == 0 && size >= 16 && body + 16 <= w.size()) {
            info.tag = le16(c + 8);
            info.channels = le16(c + 10);
            info.rate = int(le32(c + 12));
            info.bits = le16(c + 22);
            haveFormat = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            info.pcm = w.sliced(body, std::min(size, w.size() - body));
            break;
        }
        pos = body + size + (size & 1);
    }
    if (!haveFormat || info.pcm.isNull())
        info.tag = 0;
    return info;
}

bool playsAsIs(const WaveInfo &w)
{
    return w.tag == 1 && w.channels == DeviceChannels && w.rate == DeviceRate && w.bits == 16;
}

// ALSA prints its own errors (eight lines when there is no sound card) before SDL reports
// the one failure worth a line. Its error handler is process-wide, and SDL opens the same
// library when it tries ALSA, so setting it once before SDL opens quiets them.
void quietAlsaError(const char *, int, const char *, int, const char *, ...) {}

void quietAlsa()
{
    static const bool once = [] {
        using SetHandler = int (*)(void (*)(const char *, int, const char *, int, const char *, ...));
        SetHandler set = nullptr;
        const LibraryFunction f[] = {{"snd_lib_error_set_handler", reinterpret_cast<void **>(&set)}};
        QString problem;
        if (openLibrary("libasound.so.2", f, LibraryScope::Local, &problem))
            set(&quietAlsaError);
        return true;
    }();
    Q_UNUSED(once);
}

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct SdlAudioOutput::Impl {
    struct Command {
        enum Kind { Speak, StopSpeech, Clip, ClipAt, Prepare, Loop, Stop, Quit } kind;
        QList<QByteArrayView> clips;
        QString path;
        quint64 ticket = 0;
        int64_t dueNs = 0; // ClipAt: steady clock
    };

    // A clip that starts at a given moment, mixed in by the device callback itself so it starts
    // on the frame heard at that moment, whatever the phase of the device's buffers. Handed to
    // the mixer a latency ahead instead, it starts on the next buffer: the full-hour clip was
    // heard 56 ms late that way (36 ms early when handed over half a buffer sooner).
    struct TimedClip {
        QByteArray converted; // when the clip does not play as it is
        QByteArrayView pcm;   // device format
        int64_t dueNs = 0;
        qsizetype played = 0; // bytes
        bool started = false;
        bool active = false;
    };

    explicit Impl(int idleMs) : idleClose(idleMs)
    {
        worker = std::thread([this] { run(); });
    }

    void post(Command c)
    {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(c));
        }
        changed.notify_all();
    }

    void run();
    void execute(Command &c);
    bool open();
    void close();
    bool deviceGone();
    bool busy() const;
    Mix_Chunk *speechChunk(const QList<QByteArrayView> &clips);
    Mix_Chunk *clipChunk(QByteArrayView clip);
    QByteArray convert(QByteArrayView wave);
    void freeChunk(int channel);
    void freeMusic();
    void setTimedClip(TimedClip t);
    static void channelFinished(int channel);
    static void postMix(void *self, Uint8 *stream, int len);

    const std::chrono::milliseconds idleClose;
    std::thread worker;

    // Guards the queue and the speech tickets. Never held while calling SDL: the channel-
    // finished callback takes it from inside the mixer's lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Command> queue;
    quint64 issued = 0;     // last speech ticket handed out
    quint64 cutUpTo = 0;    // speech tickets up to this one are cancelled
    quint64 playing = 0;    // ticket on the speech channel
    quint64 done = 0;       // every ticket up to this one has ended
    quint64 failed = 0;     // last ticket that could not play
    quint64 loopIssued = 0; // the same for the MP3 player
    quint64 loopDone = 0;
    quint64 loopGivenUp = 0; // the GUI thread stopped waiting for loops up to this one
    bool loopOk = false;
    bool finished = false; // the worker has left run()
    QString driverName;

    // Owned by the worker thread.
    bool isOpen = false;
    bool onDummy = false; // opened on the silent driver because no device would
    bool lost = false;    // the device went away (a sound server that ended) while open
    Mix_Chunk *chunks[2] = {nullptr, nullptr};
    Mix_Music *music = nullptr;

    // Guards the timed clip and the timeline; taken inside the device callback.
    std::mutex mixMutex;
    TimedClip timed;
    AudioTimeline timeline{DeviceRate, DeviceLatencyNs, BufferNs};

    static std::atomic<Impl *> instance;
};

std::atomic<SdlAudioOutput::Impl *> SdlAudioOutput::Impl::instance{nullptr};

void SdlAudioOutput::Impl::channelFinished(int channel)
{
    Impl *self = instance.load();
    if (!self || channel != SpeechChannel)
        return;
    {
        std::lock_guard lock(self->mutex);
        self->done = std::max(self->done, self->playing);
    }
    self->changed.notify_all();
}

void SdlAudioOutput::Impl::run()
{
    auto lastSound = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex);
    for (;;) {
        if (queue.empty()) {
            if (!isOpen) {
                changed.wait(lock, [this] { return !queue.empty(); });
            } else if (!changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return !queue.empty(); })) {
                lock.unlock();
                const auto now = std::chrono::steady_clock::now();
                const bool gone = deviceGone();
                if (busy())
                    lastSound = now;
                else if (gone || now - lastSound >= idleClose)
                    close();
                lock.lock();
                continue;
            }
        }
        Command c = std::move(queue.front());
        queue.pop_front();
        if (c.kind == Command::Quit)
            break;
        if (c.kind == Command::Speak && c.ticket <= cutUpTo) {
            done = std::max(done, c.ticket);
            changed.notify_all();
            continue;
        }
        lock.unlock();
        execute(c);
        lastSound = std::chrono::steady_clock::now();
        lock.lock();
    }
    lock.unlock();
    close();
    lock.lock();
    finished = true;
    changed.notify_all();
}

void SdlAudioOutput::Impl::execute(Command &c)
{
    // A new sound goes to a device that can be heard: one whose sound server ended (and maybe
    // came back) is opened anew, and the silent stand-in gives the real device another try
    // unless it still paces a sentence or a ring tone that this sound does not replace.
    if (c.kind != Command::StopSpeech && c.kind != Command::Stop && isOpen) {
        const bool pacing = (c.kind != Command::Speak && sdl->Mix_Playing(SpeechChannel) > 0) ||
                            (c.kind != Command::Loop && sdl->Mix_PlayingMusic());
        if (deviceGone() || (onDummy && !pacing))
            close();
    }
    switch (c.kind) {
    case Command::Speak: {
        Mix_Chunk *chunk = nullptr;
        if (open()) {
            {
                std::lock_guard lock(mutex);
                cutUpTo = std::max(cutUpTo, c.ticket - 1);
            }
            changed.notify_all();
            // A newer sentence replaces the running one as a whole.
            sdl->Mix_HaltChannel(SpeechChannel);
            freeChunk(SpeechChannel);
            chunk = speechChunk(c.clips);
        }
        {
            std::lock_guard lock(mutex);
            playing = c.ticket;
        }
        chunks[SpeechChannel] = chunk;
        if (!chunk || sdl->Mix_PlayChannelTimed(SpeechChannel, chunk, 0, -1) < 0) {
            std::lock_guard lock(mutex);
            failed = c.ticket;
            done = std::max(done, c.ticket);
            changed.notify_all();
        }
        break;
    }
    case Command::StopSpeech:
        if (isOpen)
            sdl->Mix_HaltChannel(SpeechChannel);
        break;
    case Command::Prepare:
        open();
        break;
    case Command::ClipAt: {
        if (!open())
            break;
        sdl->Mix_HaltChannel(ClipChannel);
        freeChunk(ClipChannel);
        TimedClip t;
        const QByteArrayView clip = c.clips.value(0);
        const WaveInfo w = parseWave(clip);
        if (!playsAsIs(w))
            t.converted = convert(clip);
        t.pcm = playsAsIs(w) ? w.pcm : QByteArrayView(t.converted);
        t.pcm = t.pcm.first(t.pcm.size() & ~qsizetype(3));
        t.dueNs = c.dueNs;
        t.active = !t.pcm.isEmpty();
        setTimedClip(std::move(t));
        break;
    }
    case Command::Clip:
        if (!open())
            break;
        setTimedClip({});
        sdl->Mix_HaltChannel(ClipChannel);
        freeChunk(ClipChannel);
        chunks[ClipChannel] = clipChunk(c.clips.value(0));
        if (chunks[ClipChannel])
            sdl->Mix_PlayChannelTimed(ClipChannel, chunks[ClipChannel], 0, -1);
        break;
    case Command::Loop: {
        bool ok = false;
        if (open()) {
            freeMusic();
            music = sdl->Mix_LoadMUS(QFile::encodeName(c.path).constData());
            bool givenUp;
            {
                std::lock_guard lock(mutex);
                givenUp = c.ticket <= loopGivenUp;
            }
            // The caller was told it does not play and has made another sound instead.
            if (givenUp)
                freeMusic();
            else if (!(ok = music && sdl->Mix_PlayMusic(music, -1) == 0))
                qCInfo(lcAudio) << "cannot play" << c.path << sdl->SDL_GetError();
        }
        std::lock_guard lock(mutex);
        loopDone = c.ticket;
        loopOk = ok;
        changed.notify_all();
        break;
    }
    case Command::Stop:
        if (!isOpen)
            break;
        setTimedClip({});
        sdl->Mix_HaltChannel(ClipChannel);
        freeChunk(ClipChannel);
        freeMusic();
        break;
    case Command::Quit:
        break;
    }
}

bool SdlAudioOutput::Impl::open()
{
    if (isOpen)
        return true;
    if (!(sdl = loadSdl()))
        return false;
    // SDL's own SIGINT/SIGTERM handlers would make the program ignore kill and logout.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Horavox");
    quietAlsa();
    // With events SDL says when the device goes away.
    bool ok = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) == 0 &&
              sdl->Mix_OpenAudioDevice(DeviceRate, DeviceFormat, DeviceChannels, BufferFrames, nullptr, 0) == 0;
    onDummy = !ok;
    if (!ok) {
        // Said once a run: the device is tried again at every sound.
        static bool told = false;
        if (!std::exchange(told, true))
            qCWarning(lcAudio, "no sound device (%s): chimes and speech play silently until one opens",
                      sdl->SDL_GetError());
        if (sdl->SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_EVENTS))
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
        // Silent, but paced in real time, so sequences keep their timing. The next opening tries
        // the real device again.
        sdl->SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) == 0 &&
             sdl->Mix_OpenAudioDevice(DeviceRate, DeviceFormat, DeviceChannels, BufferFrames, nullptr, 0) == 0;
        sdl->SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!ok) {
        qCWarning(lcAudio) << "cannot open any audio driver:" << sdl->SDL_GetError();
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
        return false;
    }
    sdl->Mix_AllocateChannels(2);
    instance = this;
    sdl->Mix_ChannelFinished(&Impl::channelFinished);
    {
        std::lock_guard lock(mixMutex);
        timeline = AudioTimeline(DeviceRate, DeviceLatencyNs, BufferNs);
    }
    sdl->Mix_SetPostMix(&Impl::postMix, this);
    isOpen = true;
    std::lock_guard lock(mutex);
    driverName = QString::fromUtf8(sdl->SDL_GetCurrentAudioDriver());
    return true;
}

void SdlAudioOutput::Impl::close()
{
    if (!isOpen)
        return;
    sdl->Mix_HaltChannel(-1);
    sdl->Mix_HaltMusic();
    freeChunk(SpeechChannel);
    freeChunk(ClipChannel);
    freeMusic();
    sdl->Mix_SetPostMix(nullptr, nullptr);
    setTimedClip({});
    sdl->Mix_ChannelFinished(nullptr);
    sdl->Mix_CloseAudio();
    // All of it: the sound server connection is made anew at the next opening.
    sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    isOpen = false;
    lost = false;
    std::lock_guard lock(mutex);
    driverName.clear();
}

bool SdlAudioOutput::Impl::deviceGone()
{
    if (!isOpen)
        return false;
    SDL_Event e;
    while (sdl->SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED) > 0)
        if (!e.adevice.iscapture && !std::exchange(lost, true))
            qCInfo(lcAudio) << "the sound device went away; it is opened anew for the next sound";
    // Nothing else is read; the queue must not fill up.
    sdl->SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return lost;
}

bool SdlAudioOutput::Impl::busy() const
{
    if (!isOpen)
        return false;
    {
        std::lock_guard lock(const_cast<std::mutex &>(mixMutex));
        if (timed.active)
            return true;
    }
    return sdl->Mix_Playing(-1) > 0 || sdl->Mix_PlayingMusic();
}

void SdlAudioOutput::Impl::setTimedClip(TimedClip t)
{
    // The old clip's bytes are freed here, on this thread, not in the device callback.
    std::lock_guard lock(mixMutex);
    std::swap(timed, t);
}

void SdlAudioOutput::Impl::postMix(void *self, Uint8 *stream, int len)
{
    auto *d = static_cast<Impl *>(self);
    const int frames = len / 4;
    std::lock_guard lock(d->mixMutex);
    const int64_t heardNs = d->timeline.request(steadyNs(), frames);
    TimedClip &t = d->timed;
    if (!t.active)
        return;
    int from = 0;
    if (!t.started) {
        const std::optional<int> start = d->timeline.startFrame(heardNs, t.dueNs, frames);
        if (!start)
            return;
        from = *start;
        t.started = true;
    }
    const qsizetype bytes = std::min(qsizetype(frames - from) * 4, t.pcm.size() - t.played);
    Uint8 *out = stream + qsizetype(from) * 4;
    const char *in = t.pcm.data() + t.played;
    for (qsizetype i = 0; i + 1 < bytes; i += 2) {
        Sint16 a, b;
        std::memcpy(&a, out + i, 2);
        std::memcpy(&b, in + i, 2);
        const Sint16 sum = Sint16(std::clamp(int(a) + int(b), -32768, 32767));
        std::memcpy(out + i, &sum, 2);
    }
    t.played += bytes;
    t.active = t.played < t.pcm.size();
}

QByteArray SdlAudioOutput::Impl::convert(QByteArrayView wave)
{
    SDL_AudioSpec spec;
    Uint8 *buf = nullptr;
    Uint32 len = 0;
    SDL_RWops *rw = sdl->SDL_RWFromConstMem(wave.data(), int(wave.size()));
    if (!rw || !sdl->SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
        return {};
    SDL_AudioCVT cvt;
    QByteArray out;
    if (sdl->SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, DeviceFormat, DeviceChannels, DeviceRate) >=
        0) {
        out.resize(qsizetype(len) * std::max(cvt.len_mult, 1));
        std::memcpy(out.data(), buf, len);
        cvt.buf = reinterpret_cast<Uint8 *>(out.data());
        cvt.len = int(len);
        if (cvt.needed && sdl->SDL_ConvertAudio(&cvt) < 0)
            out.clear();
        else
            out.resize(cvt.needed ? cvt.len_cvt : qsizetype(len));
    }
    sdl->SDL_FreeWAV(buf);
    return out;
}

Mix_Chunk *SdlAudioOutput::Impl::speechChunk(const QList<QByteArrayView> &clips)
{
    // One buffer for the whole sentence: clips played one by one would leave up to a buffer of
    // silence between them.
    QList<QByteArray> converted;
    qsizetype total = 0;
    QList<QByteArrayView> parts;
    for (QByteArrayView clip : clips) {
        const WaveInfo w = parseWave(clip);
        if (playsAsIs(w)) {
            parts << w.pcm;
        } else {
            converted << convert(clip);
            parts << QByteArrayView(converted.last());
        }
        total += parts.last().size() & ~qsizetype(3);
    }
    if (total == 0)
        return nullptr;
    auto *buf = static_cast<Uint8 *>(sdl->SDL_malloc(size_t(total)));
    if (!buf)
        return nullptr;
    Uint8 *p = buf;
    for (QByteArrayView part : parts) {
        const qsizetype n = part.size() & ~qsizetype(3);
        std::memcpy(p, part.data(), size_t(n));
        p += n;
    }
    Mix_Chunk *chunk = sdl->Mix_QuickLoad_RAW(buf, Uint32(total));
    if (!chunk) {
        sdl->SDL_free(buf);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the buffer too
    return chunk;
}

Mix_Chunk *SdlAudioOutput::Impl::clipChunk(QByteArrayView clip)
{
    const WaveInfo w = parseWave(clip);
    if (playsAsIs(w)) {
        // Played in place: the clip lives as long as the program and is only read.
        return sdl->Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(const_cast<char *>(w.pcm.data())),
                                      Uint32(w.pcm.size() & ~qsizetype(3)));
    }
    // Other formats are converted for this one play and freed with the next.
    SDL_RWops *rw = sdl->SDL_RWFromConstMem(clip.data(), int(clip.size()));
    return rw ? sdl->Mix_LoadWAV_RW(rw, 1) : nullptr;
}

void SdlAudioOutput::Impl::freeChunk(int channel)
{
    if (chunks[channel]) {
        sdl->Mix_FreeChunk(chunks[channel]);
        chunks[channel] = nullptr;
    }
}

void SdlAudioOutput::Impl::freeMusic()
{
    if (music) {
        sdl->Mix_HaltMusic();
        sdl->Mix_FreeMusic(music);
        music = nullptr;
    }
}

SdlAudioOutput::SdlAudioOutput(int idleCloseMs) : d(std::make_unique<Impl>(idleCloseMs)) {}

bool SdlAudioOutput::s_abandoned = false;

SdlAudioOutput::~SdlAudioOutput()
{
    stopSpeech();
    d->post({Impl::Command::Quit, {}, {}, 0});
    bool finished;
    {
        std::unique_lock lock(d->mutex);
        finished = d->changed.wait_for(lock, ExitLimit, [this] { return d->finished; });
    }
    if (finished) {
        d->worker.join();
        Impl::instance = nullptr;
        return;
    }
    // Stuck inside SDL (a frozen sound server): leave the thread and its state behind, alive,
    // for the process to end around them.
    qCWarning(lcAudio) << "the sound server does not answer; leaving the sound thread behind";
    d->worker.detach();
    (void)d.release();
    s_abandoned = true;
}

bool SdlAudioOutput::speak(const QList<QByteArrayView> &clips)
{
    std::unique_lock lock(d->mutex);
    const quint64 ticket = ++d->issued;
    d->queue.push_back({Impl::Command::Speak, clips, {}, ticket});
    d->changed.notify_all();
    // A cut returns at once, even while the sound thread is stuck: the caller must be able to
    // move on (and the program to end) whatever the sound server does.
    d->changed.wait(lock, [&] { return d->done >= ticket || d->cutUpTo >= ticket; });
    return d->failed != ticket && d->cutUpTo < ticket;
}

void SdlAudioOutput::stopSpeech()
{
    {
        // One step, so a sentence issued right after is neither cut nor overtaken.
        std::lock_guard lock(d->mutex);
        d->cutUpTo = d->issued;
        d->queue.push_back({Impl::Command::StopSpeech, {}, {}, 0});
    }
    d->changed.notify_all();
}

void SdlAudioOutput::playClip(QByteArrayView clip)
{
    d->post({Impl::Command::Clip, {clip}, {}, 0});
}

bool SdlAudioOutput::playLoop(const QString &mp3Path)
{
    std::unique_lock lock(d->mutex);
    const quint64 ticket = ++d->loopIssued;
    d->queue.push_back({Impl::Command::Loop, {}, mp3Path, ticket});
    d->changed.notify_all();
    if (!d->changed.wait_for(lock, LoopStartLimit, [&] { return d->loopDone >= ticket; })) {
        d->loopGivenUp = ticket;
        qCWarning(lcAudio) << "the ring tone did not start in time:" << mp3Path;
        return false;
    }
    return d->loopOk && d->loopDone == ticket;
}

void SdlAudioOutput::playClipIn(QByteArrayView clip, int delayMs)
{
    Impl::Command c{Impl::Command::ClipAt, {clip}, {}, 0};
    c.dueNs = steadyNs() + int64_t(std::max(delayMs, 0)) * 1'000'000;
    d->post(std::move(c));
}

void SdlAudioOutput::prepare()
{
    d->post({Impl::Command::Prepare, {}, {}, 0});
}

void SdlAudioOutput::stop()
{
    d->post({Impl::Command::Stop, {}, {}, 0});
}

QString SdlAudioOutput::driver() const
{
    std::lock_guard lock(d->mutex);
    return d->driverName;
}

} // namespace hv
