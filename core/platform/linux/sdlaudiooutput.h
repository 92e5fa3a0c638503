#pragma once
#include "core/platform/audiooutput.h"

#include <memory>

namespace hv {

// AudioOutput on SDL2_mixer. All SDL calls run on one thread of its own; the device is opened
// when something plays (at 22,050 Hz, the rate of the speech clips, so those play straight from
// the program image) and closed again after a few idle seconds, so a silent clock keeps no audio
// thread awake. Speech is channel 0, the clip player channel 1. When no device opens, SDL's
// "dummy" driver keeps the timing of every sound without making one.
class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(int idleCloseMs = 5000);
    ~SdlAudioOutput() override;

    bool speak(const QList<QByteArrayView> &clips) override;
    void stopSpeech() override;
    void playClip(QByteArrayView clip) override;
    void playClipIn(QByteArrayView clip, int delayMs) override;
    void prepare() override;
    bool playLoop(const QString &mp3Path) override;
    void stop() override;

    // The SDL driver of the open device ("pulseaudio", "dummy", ...); empty while closed.
    QString driver() const;

    // True once an output was destroyed while its thread hung inside SDL. That thread still
    // runs: end the process with _Exit rather than through exit's destructors.
    static bool threadAbandoned() { return s_abandoned; }

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    static bool s_abandoned;
};

} // namespace hv
