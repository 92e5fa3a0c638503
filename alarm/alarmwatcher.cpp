#include "alarm/alarmwatcher.h"

#include "alarm/datetimetext.h"
#include "core/configfile.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/platform/poweroff.h"
#include "core/platform/programdir.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAlarm, "horavox.alarm", QtWarningMsg)

namespace hv {

namespace {

QDateTime wholeSecond(const QDateTime &t)
{
    return t.addMSecs(-t.time().msec());
}

} // namespace

AlarmWatcher::AlarmWatcher(const ConfigFile &config, const Clock &clock, Dialogs &dialogs, PowerOff &power,
                           AlarmSound sound, QObject *parent)
    : QObject(parent), m_config(config), m_clock(clock), m_dialogs(dialogs), m_power(power), m_sound(std::move(sound))
{
}

void AlarmWatcher::onSecond()
{
    if (m_armed)
        onAlarmTick();
}

bool AlarmWatcher::due(const QDateTime &moment, const QDateTime &now) const
{
    return moment.isValid() && moment > m_checkedUpTo && moment <= now;
}

void AlarmWatcher::onAlarmTick()
{
    const QDateTime exactNow = m_clock.now();
    const QDateTime now = wholeSecond(exactNow);
    m_lastNowText = dateTimeText(now);
    const SecondCatchUp::Span span = m_catchUp.look(exactNow, m_clock.monotonicMs());
    // Seconds the catch-up skipped stay unexamined; a tick nested in a ring may have looked
    // further already, or its outer tick not yet as far.
    const QDateTime before = span.isEmpty() ? now : span.first.addSecs(-1);
    if (!m_checkedUpTo.isValid() || m_checkedUpTo > now || (span.skipped && m_checkedUpTo < before))
        m_checkedUpTo = before;

    // Seconds are taken in order, so a stall behaves as if each second had had its tick; the
    // alarm wins a second it shares with the shutdown, and its ringing disarms both.
    while (m_armed) {
        const bool alarmDue = !m_alarmFired && due(m_alarmMoment, now);
        const bool shutdownDue = !m_shutdownFired && due(m_shutdownMoment, now);
        if (alarmDue && (!shutdownDue || m_alarmMoment <= m_shutdownMoment)) {
            m_checkedUpTo = m_alarmMoment;
            m_alarmFired = true;
            ring();
        } else if (shutdownDue) {
            m_checkedUpTo = m_shutdownMoment;
            m_shutdownFired = true;
            shutDownNow();
        } else {
            // Ticks nested in the ringing may have looked further already.
            m_checkedUpTo = std::max(m_checkedUpTo, now);
            break;
        }
    }
    if (m_armed && !m_alarmFired && m_alarmMoment.isValid() && m_sound.prepare) {
        const qint64 ahead = now.secsTo(m_alarmMoment);
        if (ahead > 0 && ahead <= prepareLeadSeconds)
            m_sound.prepare();
    }
}

void AlarmWatcher::ring()
{
    qCInfo(lcAlarm) << "alarm" << m_alarmTimeText;
    if (fileExists(m_ringTonePath)) {
        if (m_sound.loopMp3 && !m_sound.loopMp3(m_ringTonePath))
            qCWarning(lcAlarm) << "ring tone does not play:" << m_ringTonePath;
    } else {
        if (m_sound.playCuckoo)
            m_sound.playCuckoo();
        if (m_sound.waitPumping) {
            m_sound.waitPumping(cuckooLeadMs);
        } else {
            QEventLoop loop;
            QTimer::singleShot(cuckooLeadMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (m_sound.speakTime)
            m_sound.speakTime();
    }
    // Ticks keep coming while the box is open; they carry out a shutdown that falls due.
    m_dialogs.message(m_alarmMessage);
    // A shutdown set for later still comes: closing the box ends the ring only.
    if (m_armed && !m_shutdownFired && m_shutdownMoment.isValid() && m_shutdownMoment > m_checkedUpTo) {
        if (m_sound.stopSound)
            m_sound.stopSound();
    } else {
        stopAlarm();
    }
}

void AlarmWatcher::loadTimedSettings()
{
    if (!m_armed) {
        m_checkedUpTo = wholeSecond(m_clock.now()); // moments already reached stay unfired
        m_catchUp.restart();
    }
    m_ringTonePath = m_config.text(key::RingTone);
    m_alarmTimeText = m_config.text(key::AlarmTime);
    m_alarmMessage = m_config.value(key::AlarmMessage);
    m_shutdownTimeText = m_config.text(key::ShutdownTime);
    m_alarmMoment = momentOfText(m_alarmTimeText);
    m_shutdownMoment = momentOfText(m_shutdownTimeText);
    m_alarmFired = false;
    m_shutdownFired = false;
    setArmed(true);
}

void AlarmWatcher::stopAlarm()
{
    setArmed(false);
    if (m_sound.stopSound)
        m_sound.stopSound();
}

void AlarmWatcher::shutDownNow()
{
    qCInfo(lcAlarm) << "shutdown" << m_shutdownTimeText;
    if (!m_power.powerOff())
        qCWarning(lcAlarm) << "power-off request failed";
}

void AlarmWatcher::setArmed(bool on)
{
    if (m_armed == on)
        return;
    m_armed = on;
    Q_EMIT armedChanged(on);
}

} // namespace hv
