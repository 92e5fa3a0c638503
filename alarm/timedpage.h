#pragma once
// The settings page " 定时 ": the alarm group, the timed shutdown group and the quiet hours. It
// fills its boxes when created (moments five and ten minutes ahead, the stored ring tone and
// message, the stored quiet hours).
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace hv {

class AlarmClock;
class AlarmWatcher;
class Clock;
class ConfigFile;
class Dialogs;
class TimedPageModel;

class TimedPage : public QWidget {
    Q_OBJECT
public:
    static QString tabCaption() { return QStringLiteral(" 定时 "); }

    TimedPage(AlarmWatcher &watcher, const ConfigFile &config, Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);

    TimedPageModel &model() { return *m_model; }

    void toggleAlarm();
    void cancelAlarm();
    void chooseRingTone();
    void saveShutdown();
    void cancelShutdown();
    void saveQuietHours();
    // Beside the alarm's buttons: the next of the numbered alarms, which opens their window.
    void showAlarmList(AlarmClock &alarms, std::function<void()> openList);

private:
    void render();
    void quietHoursEdited();

    TimedPageModel *m_model;
    QLineEdit *m_alarmTime;
    QLineEdit *m_ringTone;
    QPlainTextEdit *m_message;
    QPushButton *m_toggleAlarm;
    QPushButton *m_stopAlarm;
    QHBoxLayout *m_alarmButtons;
    QLabel *m_alarmLabel;
    QLineEdit *m_shutdownTime;
    QPushButton *m_saveShutdown;
    QPushButton *m_cancelShutdown;
    QLabel *m_shutdownLabel;
    QCheckBox *m_quietOn;
    QTimeEdit *m_quietStart;
    QTimeEdit *m_quietEnd;
    QPushButton *m_saveQuiet;
};

} // namespace hv
