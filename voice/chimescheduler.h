#pragma once
#include "core/catchup.h"

#include <QDateTime>
#include <functional>

namespace hv {

class AudioOutput;
class ConfigFile;
class SoundBank;
class TimeAnnouncer;

// When the clock speaks: the full-hour announcement one second before every full hour (always
// on), the spoken time at every half hour (menu "半点报时"), and the spoken time on a press on
// the time (switch "点击时间报时"). Quiet hours silence the first two, never a press. Runs on the
// GUI thread; the sound itself plays elsewhere.
class ChimeScheduler {
public:
    struct Marks {
        std::function<void(bool)> halfHourChime; // check mark of "半点报时"
        std::function<void(bool)> clickToSpeak;  // check mark of "点击时间报时"
    };

    ChimeScheduler(const ConfigFile &config, const SoundBank &bank, AudioOutput &audio, TimeAnnouncer &announcer,
                   Marks marks = {});

    // Called once per second by the clock's tick with the time it shows and the monotonic
    // clock's reading. Seconds a tick missed are caught up by SecondCatchUp's rule.
    void onSecond(const QDateTime &now, qint64 monotonicMs);

    void toggleHalfHourChime();
    void toggleClickToAnnounce();
    bool halfHourChimeOn() const { return m_halfHourOn; }
    bool clickToAnnounceMark() const { return m_clickMark; }

    // True when it spoke (after a pause of 1.5 s that keeps events flowing); false when the
    // switch is "关" and the press should move the window instead.
    bool onTimeLabelPressed();

    // How long before a moment that will sound the device is made ready: loading the sound
    // libraries and opening the device on the spot would make the first sound of a run late.
    static constexpr int PrepareLeadSeconds = 3;

private:
    struct Seen {
        SecondCatchUp catchUp;
        QDateTime lastMoment; // the last moment acted on
    };
    // At second 59 of minute 59: the announcement of the coming hour on the clip player, handed
    // over a second ahead so it is heard on the second.
    void checkHourChime(const QDateTime &now, qint64 monotonicMs);
    // While the half-hour chime is on: the spoken time at minute 30, second 0.
    void onHalfHourTick(const QDateTime &now, qint64 monotonicMs);
    // Inside the quiet hours stored now.
    bool isQuiet(QTime moment);
    template <typename Moment, typename Act>
    static void forEachNewSecond(Seen &seen, const QDateTime &now, qint64 monotonicMs, Moment isMoment, Act act);

    const ConfigFile &m_config;
    const SoundBank &m_bank;
    AudioOutput &m_audio;
    TimeAnnouncer &m_announcer;
    Marks m_marks;
    bool m_halfHourOn = false;
    bool m_clickMark = false;
    Seen m_hourSeen;
    Seen m_halfHourSeen;
    QString m_reportedQuietText;
};

} // namespace hv
