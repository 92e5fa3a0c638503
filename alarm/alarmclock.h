#pragma once
// Rings the numbered alarms 2 to 9 (repeatingalarm.h). It ticks with the clock window's tick and
// examines the seconds SecondCatchUp calls new. Alarms due together ring one after the other:
// each plays its sound and waits in its box (which does not hold up the clock) until answered,
// then the next one rings. Quiet hours do not apply: an alarm is always heard.
#include "alarm/alarmwatcher.h"
#include "alarm/repeatingalarm.h"
#include "core/catchup.h"

#include <QList>
#include <QObject>
#include <optional>

namespace hv {

class Clock;
class ConfigFile;
class Dialogs;
class Notifications;

class AlarmClock : public QObject {
    Q_OBJECT
public:
    // The box's buttons, in order: 确定 and the two snoozes.
    static QStringList buttons();
    static constexpr int snoozeMinutes(int button) { return button == 1 ? 5 : button == 2 ? 10 : 0; }

    AlarmClock(const ConfigFile &config, const Clock &clock, Dialogs &dialogs, Notifications &notifications,
               AlarmSound sound = {}, QObject *parent = nullptr);

    AlarmSound &sound() { return m_sound; }
    const QList<RepeatingAlarm> &alarms() const { return m_alarms; }

    // Reads the alarms again; moments up to now stay unrung. Snoozes already set stay.
    void reload();
    // For the clock window's tick.
    void onSecond();

    // The next moment an alarm (or a snooze) rings; invalid when none will.
    QDateTime nextRing() const;
    // "下次闹钟：3月1日(周五) 07:30", or "下次闹钟：无".
    QString nextAlarmText(bool withWeekday = true) const;
    bool isRinging() const { return m_ringing.has_value(); }
    int waiting() const { return int(m_queue.size()); }

Q_SIGNALS:
    // The alarms or the next ring changed.
    void scheduleChanged();

private:
    struct Due {
        qint64 ms;
        RepeatingAlarm alarm;
    };
    void scheduleAfter(qint64 afterMs);
    void ringNext();
    void answered(int serial, int button);

    const ConfigFile &m_config;
    const Clock &m_clock;
    Dialogs &m_dialogs;
    Notifications &m_notifications;
    AlarmSound m_sound;

    QList<RepeatingAlarm> m_alarms;
    QList<qint64> m_next; // per alarm, ms since the epoch; 0 when it never rings
    QList<Due> m_snoozes;
    QList<Due> m_queue; // due, waiting for the one ringing
    std::optional<Due> m_ringing;
    int m_serial = 0;
    qint64 m_checkedUpToMs = 0; // every whole second up to this one has been examined
    SecondCatchUp m_catchUp;
};

} // namespace hv
