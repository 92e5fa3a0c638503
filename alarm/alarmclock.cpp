/*
 * Turns clock ticks into rings: onSecond collects what falls due in the newly examined seconds
 * into m_queue, ringNext takes one entry from it, and answered ends that ring, may set a snooze
 * and comes back to ringNext through the event loop. m_next runs parallel to m_alarms, index by
 * index, so scheduleAfter has to follow a fresh reading of the alarms. Due entries hold their own
 * copy of the alarm, so a reload does not alter a ring that is queued or open.
 */
#include "alarm/alarmclock.h"

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/platform/notifications.h"
#include "core/platform/programdir.h"
#include "core/quiethours.h"

#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

// The category is defined in alarmwatcher.cpp with a warning threshold, so the qCInfo lines here
// stay silent unless logging rules enable them.
Q_DECLARE_LOGGING_CATEGORY(lcAlarm)

namespace hv {

namespace {

// Rounds down on both sides of the epoch, where a plain % would round negative values up: 1999
// gives 1000, and -1 gives -1000.
qint64 wholeSecondMs(qint64 ms)
{
    return ms - ((ms % 1000) + 1000) % 1000;
}

// 0 stands for "no ring" throughout m_next, so readers must test for it before comparing times.
qint64 msOf(const QDateTime &t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

} // namespace

// The positions matter: snoozeMinutes() maps index 1 to 5 and index 2 to 10, so a change of order
// or text here needs the same change there.
QStringList AlarmClock::buttons()
{
    return {QStringLiteral("确定"), QStringLiteral("5分钟后再响"), QStringLiteral("10分钟后再响")};
}

AlarmClock::AlarmClock(const ConfigFile &config, const Clock &clock, Dialogs &dialogs, Notifications &notifications,
                       AlarmSound sound, QObject *parent)
    : QObject(parent), m_config(config), m_clock(clock), m_dialogs(dialogs), m_notifications(notifications),
      m_sound(std::move(sound))
{
    reload();
}

void AlarmClock::reload()
{
    m_alarms = loadRepeatingAlarms(m_config);
    // A snooze ends with its alarm switched off or deleted.
    m_snoozes.removeIf([this](const Due &d) {
        return std::none_of(m_alarms.begin(), m_alarms.end(),
                            [&d](const RepeatingAlarm &a) { return a.number == d.alarm.number && a.on; });
    });
    for (const RepeatingAlarm &a : std::as_const(m_alarms))
        if (!a.rule().isValid())
            qCWarning(lcAlarm) << "alarm" << a.number << "has a repeat it does not know:" << a.repeat;
    m_checkedUpToMs = wholeSecondMs(m_clock.now().toMSecsSinceEpoch());
    m_catchUp.restart();
    scheduleAfter(m_checkedUpToMs);
}

// Recomputes m_next for moments strictly later than afterMs; a ring exactly at afterMs counts as
// past.
void AlarmClock::scheduleAfter(qint64 afterMs)
{
    const QDateTime after = QDateTime::fromMSecsSinceEpoch(afterMs);
    m_next.clear();
    for (const RepeatingAlarm &a : std::as_const(m_alarms))
        m_next.append(msOf(a.nextRing(after)));
    Q_EMIT scheduleChanged();
}

void AlarmClock::onSecond()
{
    const QDateTime exact = m_clock.now();
    const SecondCatchUp::Span span = m_catchUp.look(exact, m_clock.monotonicMs());
    if (span.isEmpty())
        return;
    // The window examined is open at fromMs and closed at toMs. With a tick at 07:00:00.250 and
    // one new second it runs from 06:59:59 to 07:00:00, so an alarm at 07:00:00 is due now and not
    // again on the next tick.
    const qint64 toMs = wholeSecondMs(exact.toMSecsSinceEpoch());
    const qint64 fromMs = toMs - qint64(span.seconds) * 1000; // examined up to here already
    // After a jump, a clock set back or a stall longer than the catch-up, the seconds between
    // stay unexamined: what would have rung in them is not rung late.
    if (fromMs != m_checkedUpToMs) {
        // Snoozes have no rule to recompute them from, so those left behind are dropped. After a
        // step back, scheduleAfter may bring an alarm round again: from 07:10 to 06:50, the 07:00
        // one is due once more.
        m_snoozes.removeIf([fromMs](const Due &d) { return d.ms <= fromMs; });
        scheduleAfter(fromMs);
    }
    m_checkedUpToMs = toMs;

    QList<Due> due;
    bool changed = false;
    for (qsizetype i = 0; i < m_alarms.size(); ++i) {
        // nextRing returns a moment strictly after the one given, so each pass moves forward and
        // the loop ends.
        while (m_next[i] != 0 && m_next[i] > fromMs && m_next[i] <= toMs) {
            due.append({m_next[i], m_alarms[i]});
            m_next[i] = msOf(m_alarms[i].nextRing(QDateTime::fromMSecsSinceEpoch(m_next[i])));
            changed = true;
        }
    }
    for (qsizetype i = 0; i < m_snoozes.size();) {
        if (m_snoozes[i].ms > fromMs && m_snoozes[i].ms <= toMs) {
            // takeAt moves the next snooze into slot i, so i advances only when nothing was taken.
            due.append(m_snoozes.takeAt(i));
            changed = true;
        } else {
            ++i;
        }
    }
    // Oldest first; in one second, by number.
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) {
        return a.ms != b.ms ? a.ms < b.ms : a.alarm.number < b.alarm.number;
    });
    m_queue.append(due);
    if (changed)
        Q_EMIT scheduleChanged();
    if (!m_ringing && !m_queue.isEmpty())
        ringNext();

    if (m_sound.prepare) {
        // Runs after ringNext, and on each tick within the lead: for a ring at 07:00:00 the ticks
        // at 06:59:57, :58 and :59 all call prepare, so it must bear repeated calls.
        const qint64 next = msOf(nextRing());
        if (next > toMs && next - toMs <= qint64(AlarmWatcher::prepareLeadSeconds) * 1000)
            m_sound.prepare();
    }
}

void AlarmClock::ringNext()
{
    // Both onSecond and the timer set in answered lead here, and whichever comes second must find
    // nothing to do.
    if (m_ringing || m_queue.isEmpty())
        return;
    m_ringing = m_queue.takeFirst();
    // Marks this ring for the callbacks below. If ring 4 is answered and ring 5 starts within the
    // cuckoo's lead, the timer of ring 4 sees 4 != 5 and stays quiet.
    const int serial = ++m_serial;
    const RepeatingAlarm &a = m_ringing->alarm;
    qCInfo(lcAlarm) << "alarm" << a.number << QuietHours::timeText(a.time);
    m_notifications.notify(QStringLiteral("闹钟 ") + QuietHours::timeText(a.time), a.message);
    if (!a.sound.isEmpty() && fileExists(a.sound)) {
        if (m_sound.loopMp3 && !m_sound.loopMp3(a.sound))
            qCWarning(lcAlarm) << "ring tone does not play:" << a.sound;
    } else {
        if (!a.sound.isEmpty())
            qCWarning(lcAlarm) << "no ring tone at" << a.sound << "- the cuckoo rings instead";
        if (m_sound.playCuckoo)
            m_sound.playCuckoo();
        // The spoken time follows the cuckoo, unless the box was answered meanwhile.
        QTimer::singleShot(AlarmWatcher::cuckooLeadMs, this, [this, serial] {
            if (m_ringing && serial == m_serial && m_sound.speakTime)
                m_sound.speakTime();
        });
    }
    m_dialogs.ask(a.shownText(), buttons(), [this, serial](int button) { answered(serial, button); });
}

void AlarmClock::answered(int serial, int button)
{
    if (!m_ringing || serial != m_serial)
        return;
    if (m_sound.stopSound)
        m_sound.stopSound();
    // Button 0 and any unknown index give 0 minutes, which ends the ring without a snooze.
    if (const int minutes = snoozeMinutes(button)) {
        // Counted from the answer, not from the alarm's time: 5 minutes chosen at 07:00:20.600
        // ring at 07:05:20. Dropping the milliseconds keeps the ring from slipping to the
        // following second.
        const qint64 at = wholeSecondMs(m_clock.now().toMSecsSinceEpoch()) + qint64(minutes) * 60000;
        m_snoozes.append({at, m_ringing->alarm});
        qCInfo(lcAlarm) << "alarm" << m_ringing->alarm.number << "again in" << minutes << "minutes";
    }
    m_ringing.reset();
    Q_EMIT scheduleChanged();
    // The next box opens once the answered one has closed.
    QTimer::singleShot(0, this, &AlarmClock::ringNext);
}

// Takes the earliest of the scheduled rings and snoozes; entries already in m_queue or ringing are
// not counted.
QDateTime AlarmClock::nextRing() const
{
    qint64 best = 0;
    for (qint64 ms : m_next)
        if (ms != 0 && (best == 0 || ms < best))
            best = ms;
    for (const Due &d : m_snoozes)
        if (best == 0 || d.ms < best)
            best = d.ms;
    return best == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(best);
}

QString AlarmClock::nextAlarmText(bool withWeekday) const
{
    return hv::nextAlarmText(nextRing(), withWeekday);
}

} // namespace hv
