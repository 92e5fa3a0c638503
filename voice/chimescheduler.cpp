/*
 * Turns the clock's ticks into full-hour clips, half-hour announcements and early preparation of
 * the audio device. onSecond() drives both chimes, and each has its own Seen record, by which
 * missed seconds are gone through and a moment already acted on is skipped. The hour clip goes
 * straight to the audio output, with a delay when its moment is still ahead, while the half hour
 * is spoken by the announcer. Both ask isQuiet() before they sound.
 */
#include "voice/chimescheduler.h"

#include "core/configfile.h"
#include "core/platform/audiooutput.h"
#include "core/quiethours.h"
#include "voice/soundbank.h"
#include "voice/timeannouncer.h"

#include <QLoggingCategory>

namespace hv {

// At this threshold the qCInfo note about a silent moment appears only when logging rules enable
// the category.
Q_LOGGING_CATEGORY(lcChime, "horavox.sound", QtWarningMsg)

namespace {

bool isHourMoment(QTime t)
{
    return t.minute() == 59 && t.second() == 59;
}

// Seconds from t to the next moment with the given minute and second (0 when t is one).
int secondsUntil(QTime t, int minute, int second)
{
    // At 45:10 the next 30:00 gives -910, and adding an hour makes 2690 seconds.
    const int s = (minute - t.minute()) * 60 + (second - t.second());
    return s >= 0 ? s : s + 3600;
}

} // namespace

// The config, bank, audio output and announcer are held by reference and must outlive the
// scheduler.
ChimeScheduler::ChimeScheduler(const ConfigFile &config, const SoundBank &bank, AudioOutput &audio,
                               TimeAnnouncer &announcer, Marks marks)
    : m_config(config), m_bank(bank), m_audio(audio), m_announcer(announcer), m_marks(std::move(marks))
{
}

template <typename Moment, typename Act>
void ChimeScheduler::forEachNewSecond(Seen &seen, const QDateTime &now, qint64 monotonicMs, Moment isMoment, Act act)
{
    const SecondCatchUp::Span span = seen.catchUp.look(now, monotonicMs);
    if (span.isEmpty())
        return;
    for (int i = 0; i < span.seconds; ++i) {
        const QDateTime t = i == 0 ? span.first : span.first.addSecs(i);
        // A clock stepped back a little must not bring the same moment round again.
        if (isMoment(t.time()) && t != seen.lastMoment) {
            // Set before acting, and also when quiet hours then keep the moment silent, so it is
            // settled either way.
            seen.lastMoment = t;
            act(t.time());
        }
    }
}

void ChimeScheduler::onSecond(const QDateTime &now, qint64 monotonicMs)
{
    checkHourChime(now, monotonicMs);
    onHalfHourTick(now, monotonicMs);
    const QTime t = now.time();
    const int hour = secondsUntil(t, 59, 59);
    // Zero stands for both "off" and "due now"; the test below wants more than 0, so neither
    // prepares the device.
    const int halfHour = m_halfHourOn ? secondsUntil(t, 30, 0) : 0;
    if ((hour > 0 && hour <= PrepareLeadSeconds) || (halfHour > 0 && halfHour <= PrepareLeadSeconds))
        m_audio.prepare();
}

void ChimeScheduler::checkHourChime(const QDateTime &now, qint64 monotonicMs)
{
    // Judged by the hour it announces: a window from 22:00 keeps "22 点" quiet, one ending at
    // 07:00 lets "7 点" wake the user.
    auto announced = [](QTime t) { return (t.hour() + 1) % 24; };
    // At 21:59:59 the announced hour is 22 and the clip 38; at 23:59:59 the hour wraps to 0 and
    // the clip is 16.
    auto clipFor = [this, announced](QTime t) { return m_bank.clip(SoundBank::hourChimeClip(announced(t))); };
    auto heard = [this, announced](QTime t) { return !isQuiet(QTime(announced(t), 0)); };
    // A moment reached late (a stall, the first tick) plays at once.
    forEachNewSecond(m_hourSeen, now, monotonicMs, isHourMoment, [&](QTime t) {
        if (heard(t))
            m_audio.playClip(clipFor(t));
    });
    // The next whole second: a tick at 09:59:58.400 gives 09:59:59.000, and the clip is handed
    // over with a delay of 600 ms.
    const QDateTime next = now.addMSecs(1000 - now.time().msec());
    if (isHourMoment(next.time()) && next != m_hourSeen.lastMoment) {
        // The loop above shares this mark and passes over a moment equal to it, so a clip already
        // handed over is not played twice.
        m_hourSeen.lastMoment = next;
        if (heard(next.time()))
            m_audio.playClipIn(clipFor(next.time()), int(now.msecsTo(next)));
    }
}

void ChimeScheduler::onHalfHourTick(const QDateTime &now, qint64 monotonicMs)
{
    // Leaving here also skips look(), so the catch-up record stands still while the chime is off;
    // toggleHalfHourChime() restarts it.
    if (!m_halfHourOn)
        return;
    forEachNewSecond(
        m_halfHourSeen, now, monotonicMs, [](QTime t) { return t.minute() == 30 && t.second() == 0; },
        [this](QTime t) {
            if (!isQuiet(t))
                m_announcer.startAnnouncement();
        });
}

bool ChimeScheduler::isQuiet(QTime moment)
{
    const QuietHours quiet = QuietHours::fromConfig(m_config);
    if (!quiet.isSet()) {
        // Said once per text, not at every chime.
        const QString stored = m_config.text(key::QuietStart) + u'-' + m_config.text(key::QuietEnd);
        // Two empty texts join to a lone "-", which means that no quiet hours were entered and
        // deserves no warning.
        if (stored != QStringLiteral("-") && stored != m_reportedQuietText) {
            m_reportedQuietText = stored;
            qCWarning(lcChime).noquote() << QStringLiteral("quiet hours \"%1\" are not two different HH:MM times; "
                                                           "the clock speaks at every hour")
                                                .arg(stored);
        }
        return false;
    }
    if (!quiet.contains(moment))
        return false;
    qCInfo(lcChime).noquote() << QStringLiteral("quiet hours %1-%2: %3 passes in silence")
                                     .arg(QuietHours::timeText(quiet.start()), QuietHours::timeText(quiet.end()),
                                          moment.toString(QStringLiteral("HH:mm")));
    return true;
}

void ChimeScheduler::toggleHalfHourChime()
{
    m_halfHourOn = !m_halfHourOn;
    if (m_marks.halfHourChime)
        m_marks.halfHourChime(m_halfHourOn);
    // Half hours that passed while it was off stay silent.
    m_halfHourSeen.catchUp.restart();
    m_config.setValue(key::HalfHourChime, m_halfHourOn);
}

void ChimeScheduler::toggleClickToAnnounce()
{
    m_clickMark = !m_clickMark;
    if (m_marks.clickToSpeak)
        m_marks.clickToSpeak(m_clickMark);
    m_config.setValue(key::ClickToSpeak, m_clickMark);
}

bool ChimeScheduler::onTimeLabelPressed()
{
    if (!m_config.value(key::ClickToSpeak))
        return false;
    m_announcer.startAnnouncement();
    // Events dispatched during this wait can call back into the scheduler before the press has
    // been answered.
    TimeAnnouncer::waitPumping(1500);
    return true;
}

} // namespace hv
