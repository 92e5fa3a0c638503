#pragma once
// The window that lists the numbered alarms and adds, changes, switches and deletes them. Every
// change goes to install.ini and to the ringing side at once.
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace hv {

class AlarmClock;
class ConfigFile;
class Dialogs;
struct RepeatingAlarm;

class AlarmListWindow : public QWidget {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("闹钟"); }

    AlarmListWindow(AlarmClock &alarms, const ConfigFile &config, Dialogs &dialogs, QWidget *parent = nullptr);

    // The number of the alarm in the editor; 0 for a new one.
    int editing() const { return m_editing; }

    void newAlarm();
    void saveAlarm();
    void deleteAlarm();
    void chooseSound();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList(int select);
    void showSelected();
    void repeatEdited();
    void itemChanged(QTreeWidgetItem *item, int column);
    void changed(int select);

    AlarmClock &m_alarms;
    const ConfigFile &m_config;
    Dialogs &m_dialogs;
    int m_editing = 0;
    bool m_filling = false;
    QTreeWidget *m_list;
    QTimeEdit *m_time;
    QComboBox *m_repeat;
    QLabel *m_meaning;
    QLineEdit *m_sound;
    QPlainTextEdit *m_message;
    QCheckBox *m_on;
    QPushButton *m_new;
    QPushButton *m_save;
    QPushButton *m_delete;
    QLabel *m_next;
};

// Opens the one alarm window, or brings it to the front while it is open.
class AlarmListOpener {
public:
    AlarmListOpener(AlarmClock &alarms, const ConfigFile &config, Dialogs &dialogs)
        : m_alarms(alarms), m_config(config), m_dialogs(dialogs)
    {
    }
    ~AlarmListOpener();
    void open();
    AlarmListWindow *window() const { return m_window; }

private:
    AlarmClock &m_alarms;
    const ConfigFile &m_config;
    Dialogs &m_dialogs;
    QPointer<AlarmListWindow> m_window;
};

} // namespace hv
