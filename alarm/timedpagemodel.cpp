/*
 * Holds the state behind the timed page and carries out its buttons. Alarm and shutdown texts are
 * written to the config file, the watcher reloads them, and changed() tells the page to redraw.
 * The labels are reread from the file once a second and quiet-hours edits are compared with it,
 * while captions and enabled flags live only in this object.
 */
#include "alarm/timedpagemodel.h"

#include "alarm/alarmwatcher.h"
#include "alarm/datetimetext.h"
#include "core/configfile.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/quiethours.h"
#include "core/timeutil.h"

namespace hv {

TimedPageModel::TimedPageModel(AlarmWatcher &watcher, const ConfigFile &config, Dialogs &dialogs, const Clock &clock,
                               QObject *parent)
    : QObject(parent), m_watcher(watcher), m_config(config), m_dialogs(dialogs), m_clock(clock)
{
    m_labelTimer.setObjectName(QStringLiteral("时钟3"));
    m_labelTimer.setInterval(1000);
    connect(&m_labelTimer, &QTimer::timeout, this, &TimedPageModel::refreshTimedLabels);
}

QString TimedPageModel::defaultAlarmTimeText() const
{
    return dateTimeText(addMinutes(m_clock.now(), 5));
}

QString TimedPageModel::defaultShutdownTimeText() const
{
    return dateTimeText(addMinutes(m_clock.now(), 10));
}

QString TimedPageModel::storedRingTonePath() const
{
    return m_config.text(key::RingTone);
}

QString TimedPageModel::storedAlarmMessage() const
{
    return m_config.value(key::AlarmMessage);
}

void TimedPageModel::toggleAlarm(const QString &ringTonePath, const QString &alarmTime, const QString &message)
{
    // The caption is the state, and it starts as "off" for each new page: the first press stores
    // the boxes even if the file already holds an alarm time.
    if (m_alarmButtonCaption == alarmOnCaption()) {
        m_alarmButtonCaption = alarmOffCaption();
        m_config.write(key::RingTone, ringTonePath);
        m_config.write(key::AlarmTime, alarmTime);
        m_config.setValue(key::AlarmMessage, message);
        // After the three writes, so that the watcher loads the new values.
        m_watcher.loadTimedSettings();
        refreshTimedLabels();
    } else {
        m_alarmButtonCaption = alarmOnCaption();
        cancelAlarm();
    }
    // Reached on both paths: cancelAlarm() has just cleared the flag when switching off, and this
    // sets it again.
    m_stopAlarmEnabled = true;
    Q_EMIT changed();
}

// The label is not rebuilt here; it shows the emptied time at the timer's next tick.
void TimedPageModel::cancelAlarm()
{
    m_watcher.stopAlarm();
    m_config.write(key::AlarmTime, QString());
    // The alarm is off, so the button offers to switch it on again.
    m_alarmButtonCaption = alarmOnCaption();
    m_stopAlarmEnabled = false;
    Q_EMIT changed();
}

void TimedPageModel::saveShutdown(const QString &shutdownTime)
{
    m_config.write(key::ShutdownTime, shutdownTime);
    m_watcher.loadTimedSettings();
    refreshTimedLabels();
    m_saveShutdownEnabled = false;
    m_cancelShutdownEnabled = true;
    Q_EMIT changed();
}

// Empties only the shutdown key; the alarm's key and caption stay. After the first save or cancel
// exactly one shutdown button is enabled.
void TimedPageModel::cancelShutdown()
{
    m_watcher.stopAlarm();
    m_config.write(key::ShutdownTime, QString());
    m_saveShutdownEnabled = true;
    m_cancelShutdownEnabled = false;
    Q_EMIT changed();
}

QString TimedPageModel::chooseRingTone()
{
    return m_dialogs.openFile(ringToneFilter());
}

void TimedPageModel::refreshTimedLabels()
{
    // Restarting a running timer would shift its phase on every tick.
    if (!m_labelTimer.isActive())
        m_labelTimer.start();
    m_alarmLabel = QStringLiteral("闹钟时间:") + m_config.text(key::AlarmTime);
    m_shutdownLabel = QStringLiteral("关机时间:") + m_config.text(key::ShutdownTime);
    Q_EMIT changed();
}

} // namespace hv

namespace hv {

QuietHoursChoice TimedPageModel::storedQuietHours() const
{
    const QuietHours stored = QuietHours::fromConfig(m_config);
    if (!stored.isSet())
        return {};
    return {true, stored.start(), stored.end()};
}

void TimedPageModel::quietHoursEdited(const QuietHoursChoice &choice)
{
    const QuietHoursChoice stored = storedQuietHours();
    // Times count only while quiet hours are on.
    const bool differs = choice.on != stored.on || (choice.on && choice != stored);
    // Switching off needs no valid times, switching on does. With 22:00 to 07:00 stored, an end of
    // 06:30 enables saving, an end of 22:00 does not, and unticking does.
    const bool enabled = differs && (!choice.on || QuietHours(choice.start, choice.end).isSet());
    if (enabled != m_saveQuietEnabled) {
        m_saveQuietEnabled = enabled;
        Q_EMIT changed();
    }
}

void TimedPageModel::saveQuietHours(const QuietHoursChoice &choice)
{
    const QuietHours window(choice.start, choice.end);
    // The rule of quietHoursEdited() again, for a direct call: nothing is written and the button
    // keeps its state.
    if (choice.on && !window.isSet())
        return;
    auto store = [this](Key<Form::Text> k, const QString &text) {
        if (m_config.text(k) != text)
            m_config.write(k, text);
    };
    // Switching off empties both keys; no separate on/off value is written.
    store(key::QuietStart, choice.on ? QuietHours::timeText(window.start()) : QString());
    store(key::QuietEnd, choice.on ? QuietHours::timeText(window.end()) : QString());
    m_saveQuietEnabled = false;
    Q_EMIT changed();
}

} // namespace hv
