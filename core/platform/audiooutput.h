#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace hv {

// Sound output. Every clip is a complete RIFF WAVE image that stays in memory as long as the
// program runs; players keep views into it, never copies on disk.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Speech path: plays the clips back to back without gaps and returns when the last one has
    // ended, or as soon as a newer speak() or stopSpeech() cuts it. Called off the GUI thread.
    // True when the clips played to their end; false when cut or when nothing could play (then
    // it returns at once).
    virtual bool speak(const QList<QByteArrayView> &clips) = 0;
    virtual void stopSpeech() = 0;

    // Clip player: plays one clip once and returns at once, replacing the clip it still plays.
    virtual void playClip(QByteArrayView clip) = 0;
    // The same, heard delayMs from now rather than at once: the device's own delay is taken
    // off, so a sound known in advance starts on its moment.
    virtual void playClipIn(QByteArrayView clip, int delayMs) = 0;
    // Readies the device for a sound due within a few seconds, so it starts on time rather
    // than after loading and opening; the device closes again when idle as after any sound.
    virtual void prepare() = 0;
    // MP3 player: plays the file over and over until stop(). False when the file cannot be
    // played; it returns once playing has started.
    virtual bool playLoop(const QString &mp3Path) = 0;
    // Ends the clip player and the MP3 player; speech goes on.
    virtual void stop() = 0;
};

} // namespace hv
