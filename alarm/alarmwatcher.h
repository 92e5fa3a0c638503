#pragma once
// One watcher for the alarm and the timed shutdown (`闹钟时钟`): armed by switching the alarm on
// or saving a shutdown, disarmed by any way of stopping either, so the two are armed together.
// It ticks with the clock window's one-second tick and examines the seconds SecondCatchUp
// calls new, so a late or missed tick still catches a moment, and each moment fires once.
#include "core/catchup.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace hv {

class Clock;
class ConfigFile;
class Dialogs;
class PowerOff;

// The sound the alarm makes, supplied by the voice side. Unset members do nothing.
struct AlarmSound {
    std::function<void()> playCuckoo;             // the cuckoo clip once; returns at once
    std::function<void()> speakTime;              // the spoken time, not waited for
    std::function<bool(const QString &)> loopMp3; // repeats the file until stopSound
    std::function<void()> stopSound;              // ends the loop and the clip player
    // A pause that keeps events flowing; unset uses a local event loop.
    std::function<void(int ms)> waitPumping;
    std::function<void()> prepare; // readies the device for a sound due within seconds
};

class AlarmWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int cuckooLeadMs = 1500;
    // The device is readied this long before the alarm, so the ring starts on time.
    static constexpr int prepareLeadSeconds = 3;

    AlarmWatcher(const ConfigFile &config, const Clock &clock, Dialogs &dialogs, PowerOff &power, AlarmSound sound = {},
                 QObject *parent = nullptr);

    AlarmSound &sound() { return m_sound; }

    // `闹钟时钟` runs (period 1,000 ms) while armed; nothing arms it at start-up.
    bool isArmed() const { return m_armed; }
    // For the clock window's tick: a watcher tick while armed.
    void onSecond();

    void onAlarmTick();
    void loadTimedSettings();
    void stopAlarm();
    void shutDownNow();

    const QString &alarmTimeText() const { return m_alarmTimeText; }
    const QString &ringTonePath() const { return m_ringTonePath; }
    const QString &alarmMessage() const { return m_alarmMessage; }
    const QString &shutdownTimeText() const { return m_shutdownTimeText; }
    const QString &lastNowText() const { return m_lastNowText; }

Q_SIGNALS:
    void armedChanged(bool armed);

private:
    void setArmed(bool on);
    void ring();
    bool due(const QDateTime &moment, const QDateTime &now) const;

    const ConfigFile &m_config;
    const Clock &m_clock;
    Dialogs &m_dialogs;
    PowerOff &m_power;
    AlarmSound m_sound;

    bool m_armed = false;
    QString m_alarmTimeText;
    QString m_ringTonePath;
    QString m_alarmMessage;
    QString m_shutdownTimeText;
    QString m_lastNowText;
    // The moments the texts name; invalid when a text is in any other form.
    QDateTime m_alarmMoment;
    QDateTime m_shutdownMoment;
    bool m_alarmFired = false;
    bool m_shutdownFired = false;
    // Every second up to this one has been examined.
    QDateTime m_checkedUpTo;
    SecondCatchUp m_catchUp;
};

} // namespace hv
