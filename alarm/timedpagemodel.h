#pragma once
// What the " 定时 " page shows and does, without widgets: the alarm group and the shutdown group
// share the watcher. Button captions and enabled states belong to one opening of the page.
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

namespace hv {

class AlarmWatcher;
class Clock;
class ConfigFile;
class Dialogs;

// What the quiet-hours group shows: a window or none, and the two times.
struct QuietHoursChoice {
    bool on = false;
    QTime start{22, 0};
    QTime end{7, 0};

    bool operator==(const QuietHoursChoice &) const = default;
};

class TimedPageModel : public QObject {
    Q_OBJECT
public:
    static QString alarmOnCaption() { return QStringLiteral("开启闹钟"); }
    static QString alarmOffCaption() { return QStringLiteral("关闭闹钟"); }
    static QString ringToneFilter() { return QStringLiteral("MP3文件|*.mp3|WMA文件|*.wma|所有文件|*.*"); }

    TimedPageModel(AlarmWatcher &watcher, const ConfigFile &config, Dialogs &dialogs, const Clock &clock,
                   QObject *parent = nullptr);

    // Texts the edit boxes open with: the moments five and ten minutes from now, and the stored
    // ring tone and message (line breaks as CR LF).
    QString defaultAlarmTimeText() const;
    QString defaultShutdownTimeText() const;
    QString storedRingTonePath() const;
    QString storedAlarmMessage() const;

    QString alarmButtonCaption() const { return m_alarmButtonCaption; }
    bool stopAlarmEnabled() const { return m_stopAlarmEnabled; }
    bool saveShutdownEnabled() const { return m_saveShutdownEnabled; }
    bool cancelShutdownEnabled() const { return m_cancelShutdownEnabled; }
    QString alarmLabel() const { return m_alarmLabel; }
    QString shutdownLabel() const { return m_shutdownLabel; }
    // `时钟3`, which keeps the two labels in step with the file while the page is open.
    QTimer &labelTimer() { return m_labelTimer; }

    // Button handlers; the edit boxes' texts are passed in as typed.
    void toggleAlarm(const QString &ringTonePath, const QString &alarmTime, const QString &message);
    void cancelAlarm();
    void saveShutdown(const QString &shutdownTime);
    void cancelShutdown();
    // The chosen file, or an empty text when the dialog was cancelled.
    QString chooseRingTone();

    void refreshTimedLabels();

    // The stored quiet hours; 22:00 to 07:00 unchecked when there are none.
    QuietHoursChoice storedQuietHours() const;
    // The group's controls changed: saving is offered while they differ from the file and make
    // a window (equal times make none).
    void quietHoursEdited(const QuietHoursChoice &choice);
    bool saveQuietHoursEnabled() const { return m_saveQuietEnabled; }
    // Writes only the keys whose text changes, so a file that never had quiet hours keeps its
    // bytes until the user sets some.
    void saveQuietHours(const QuietHoursChoice &choice);

Q_SIGNALS:
    void changed();

private:
    AlarmWatcher &m_watcher;
    const ConfigFile &m_config;
    Dialogs &m_dialogs;
    const Clock &m_clock;
    QTimer m_labelTimer;
    QString m_alarmButtonCaption = alarmOnCaption();
    bool m_stopAlarmEnabled = true;
    bool m_saveShutdownEnabled = true;
    bool m_cancelShutdownEnabled = true;
    bool m_saveQuietEnabled = false;
    QString m_alarmLabel = QStringLiteral("闹钟时间：");
    QString m_shutdownLabel = QStringLiteral("关机时间：");
};

} // namespace hv
