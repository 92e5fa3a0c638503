/*
 * Operates the alarm list window as a user would, with clicks, keys and typed text, and checks
 * three places after each change: the rows shown, the stored config keys and the text of the next
 * alarm. The Rig builds a real AlarmClock and the real window over one temporary config, with fake
 * clock, dialogs and notifications. Controls are looked up by object name, so renaming one in the
 * window breaks these tests.
 */
#include "alarm/alarmclock.h"
#include "alarm/alarmlistwindow.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakenotifications.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace hv;

namespace {

struct Rig {
    QTemporaryDir dir;
    ConfigFile config{dir.filePath(QStringLiteral("install.ini"))};
    FakeClock clock{QDateTime(QDate(2024, 2, 2), QTime(20, 0))}; // Friday evening
    FakeDialogs dialogs;
    FakeNotifications notifications;
    std::unique_ptr<AlarmClock> alarms;
    std::unique_ptr<AlarmListWindow> w;

    Rig()
    {
        config.writeDefaults();
        config.writeText(u"闹钟3时间"_qs, u"07:30"_qs);
        config.writeText(u"闹钟3重复"_qs, u"工作日"_qs);
        // "#?" is the stored form of a line break; the edit box shows it as two lines.
        config.writeText(u"闹钟3提示"_qs, u"起床#?带伞"_qs);
        alarms = std::make_unique<AlarmClock>(config, clock, dialogs, notifications);
        w = std::make_unique<AlarmListWindow>(*alarms, config, dialogs);
        // The unique_ptr owns the window, so closing must not delete it too.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
    }
    // Ends the run with the missing name, so that callers can use the result without a null check.
    template <class T> T *get(const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no %s", qPrintable(name));
        return c;
    }
    QTreeWidget *list() const { return get<QTreeWidget>(u"闹钟列表"_qs); }
    // One text per row: name, check mark as 开 or 关, time, repeat and message, joined by spaces.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = list()->topLevelItem(i);
            out << QStringList{it->text(0), it->checkState(0) == Qt::Checked ? u"开"_qs : u"关"_qs, it->text(1),
                               it->text(2), it->text(3)}
                       .join(u' ');
        }
        return out;
    }
    QString next() const { return get<QLabel>(u"下次闹钟"_qs)->text(); }
};

} // namespace

class AlarmListWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyControlIsNamed();
    void showsTheStoredAlarms();
    void addChangeAndDelete();
    void spaceSwitchesTheSelectedAlarm();
    void aRepeatInNoKnownFormIsRefused();
};

void AlarmListWindowTest::everyControlIsNamed()
{
    Rig r;
    QCOMPARE(r.w->windowTitle(), u"闹钟"_qs);
    for (QWidget *c : r.w->findChildren<QWidget *>()) {
        // Looks at the window's direct children that can take the focus; a policy of 0 is
        // Qt::NoFocus.
        if (!c->focusPolicy() || c->parentWidget() != r.w.get())
            continue; // inner parts of the list and the boxes
        QVERIFY2(!c->objectName().isEmpty(), c->metaObject()->className());
        QCOMPARE(c->accessibleDescription(), c->objectName());
        const auto *b = qobject_cast<QAbstractButton *>(c);
        // A button may do without an accessible name, since its own text serves as one.
        QVERIFY2(!c->accessibleName().isEmpty() || (b && !b->text().isEmpty()), qPrintable(c->objectName()));
    }
}

void AlarmListWindowTest::showsTheStoredAlarms()
{
    Rig r;
    // The row has just the first line of the message, while the edit box below must hold both.
    QCOMPARE(r.rows(), QStringList{u"闹钟3 开 07:30 工作日 起床"_qs});
    QCOMPARE(r.w->editing(), 3);
    QCOMPARE(r.get<QPlainTextEdit>(u"闹钟提示框"_qs)->toPlainText(), u"起床\n带伞"_qs);
    // Saturday off, Sunday 2024-02-04 worked for the Spring Festival.
    QCOMPARE(r.next(), u"下次闹钟：2月4日(周日) 07:30"_qs);
}

void AlarmListWindowTest::addChangeAndDelete()
{
    Rig r;
    QTest::mouseClick(r.get<QPushButton>(u"新建闹钟"_qs), Qt::LeftButton);
    // 0 stands for an alarm that has no number yet; saving gives it one.
    QCOMPARE(r.w->editing(), 0);
    r.get<QTimeEdit>(u"闹钟时刻框"_qs)->setTime(QTime(21, 15));
    r.get<QComboBox>(u"闹钟重复框"_qs)->setEditText(u"农历12-8"_qs);
    // The explanation follows the typed text at once, before anything is saved.
    QCOMPARE(r.get<QLabel>(u"重复说明"_qs)->text(), u"农历12月8日"_qs);
    r.get<QPlainTextEdit>(u"闹钟提示框"_qs)->setPlainText(u"腊八粥"_qs);
    QTest::mouseClick(r.get<QPushButton>(u"保存闹钟"_qs), Qt::LeftButton);
    // The lowest free number.
    QCOMPARE(r.config.textOf(u"闹钟2时间"_qs), u"21:15"_qs);
    QCOMPARE(r.config.textOf(u"闹钟2重复"_qs), u"农历12-8"_qs);
    QCOMPARE(r.config.textOf(u"闹钟2开启"_qs), u"开"_qs);
    QCOMPARE(r.rows(), (QStringList{u"闹钟2 开 21:15 农历12月8日 腊八粥"_qs, u"闹钟3 开 07:30 工作日 起床"_qs}));
    // The saved alarm stays selected, now under its new number.
    QCOMPARE(r.w->editing(), 2);

    // Change the selected one: alarm 3 at 06:45 on 周1,3,5.
    r.list()->setCurrentItem(r.list()->topLevelItem(1));
    // Selecting a row loads that alarm into the form, so the edits that follow change alarm 3 and
    // create no new one.
    QCOMPARE(r.w->editing(), 3);
    r.get<QTimeEdit>(u"闹钟时刻框"_qs)->setTime(QTime(6, 45));
    r.get<QComboBox>(u"闹钟重复框"_qs)->setEditText(u"周5,1,3"_qs);
    QTest::mouseClick(r.get<QPushButton>(u"保存闹钟"_qs), Qt::LeftButton);
    QCOMPARE(r.config.textOf(u"闹钟3时间"_qs), u"06:45"_qs);
    // The weekdays are stored in order, although they were typed as 5,1,3.
    QCOMPARE(r.config.textOf(u"闹钟3重复"_qs), u"周1,3,5"_qs);
    // From Friday 20:00 the next of Monday, Wednesday and Friday is Monday, 5 February.
    QCOMPARE(r.next(), u"下次闹钟：2月5日(周一) 06:45"_qs);

    // Delete it with the keyboard.
    r.list()->setFocus();
    r.list()->setCurrentItem(r.list()->topLevelItem(1));
    QTest::keyClick(r.list(), Qt::Key_Delete);
    QCOMPARE(r.rows(), QStringList{u"闹钟2 开 21:15 农历12月8日 腊八粥"_qs});
    // Deleting also removes the stored keys; a missing key reads as an empty text.
    QCOMPARE(r.config.textOf(u"闹钟3时间"_qs), QString());
    QCOMPARE(r.alarms->alarms().size(), 1);
    // The eighth of the twelfth lunar month fell on 18 January in 2024 and is past, so the next
    // one is 7 January 2025, a Tuesday.
    QCOMPARE(r.next(), u"下次闹钟：1月7日(周二) 21:15"_qs);
}

void AlarmListWindowTest::spaceSwitchesTheSelectedAlarm()
{
    Rig r;
    r.w->activateWindow();
    r.list()->setFocus();
    r.list()->setCurrentItem(r.list()->topLevelItem(0));
    QTest::keyClick(r.list(), Qt::Key_Space);
    // Retries while events are processed, so the test does not depend on the change being stored
    // before keyClick returns.
    QTRY_COMPARE(r.config.textOf(u"闹钟3开启"_qs), u"关"_qs);
    QTRY_COMPARE(r.next(), u"下次闹钟：无"_qs);
    // Switching off keeps the row and its data; only the mark changes.
    QCOMPARE(r.rows(), QStringList{u"闹钟3 关 07:30 工作日 起床"_qs});
    QTest::keyClick(r.list(), Qt::Key_Space);
    QTRY_COMPARE(r.config.textOf(u"闹钟3开启"_qs), u"开"_qs);
}

void AlarmListWindowTest::aRepeatInNoKnownFormIsRefused()
{
    Rig r;
    r.get<QComboBox>(u"闹钟重复框"_qs)->setEditText(u"隔天"_qs);
    QCOMPARE(r.get<QLabel>(u"重复说明"_qs)->text(), u"格式有误"_qs);
    QTest::mouseClick(r.get<QPushButton>(u"保存闹钟"_qs), Qt::LeftButton);
    // The refusal quotes the text as typed, and the old repeat stays in the config.
    QCOMPARE(r.dialogs.texts(), QStringList{u"重复的写法有误：隔天"_qs});
    QCOMPARE(r.config.textOf(u"闹钟3重复"_qs), u"工作日"_qs);
}

// Widgets need a full QApplication, unlike the tests that run without a GUI.
QTEST_MAIN(AlarmListWindowTest)
#include "tst_alarm_alarmlistwindow.moc"
