/*
 * Drives the timed page through its widgets, found by object name, and checks the captions, the
 * config file and the alarm watcher after clicks and typed text. Each test builds its own Rig: a
 * temporary config file, fakes for clock, dialogs and power-off, a watcher, and a page created at
 * its first use. Values written to the config before that first use are therefore what the page
 * opens with. After it, the tests act through the widgets or the config and read the result back
 * from the other side.
 */
#include "alarm/alarmclock.h"
#include "alarm/alarmwatcher.h"
#include "alarm/timedpage.h"
#include "alarm/timedpagemodel.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakenotifications.h"
#include "core/platform/fake/fakepoweroff.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace hv;

namespace {

// Members are built in the order they are declared: the directory before the config file inside
// it, and the config, clock, dialogs and power before the watcher that is handed all four. Keep
// that order when adding a member.
struct Rig {
    QTemporaryDir dir;
    ConfigFile config{dir.filePath(QStringLiteral("install.ini"))};
    // Half a minute past twelve, so that the seconds show up in the default moments the page
    // offers.
    FakeClock clock{QDateTime(QDate(2020, 4, 6), QTime(12, 0, 30))};
    FakeDialogs dialogs;
    FakePowerOff power;
    AlarmWatcher watcher{config, clock, dialogs, power};

    // Runs before a page can exist, so each page opens on the default file unless the test has
    // written over it.
    Rig() { config.writeDefaults(); }
    // Built on demand, so a test can prepare the file first.
    TimedPage &page()
    {
        // Later calls return the same page. Since get(), button(), edit() and label() all come
        // through here, the first lookup of a control fixes what the page found in the file when
        // it opened.
        if (!m_page)
            m_page = std::make_unique<TimedPage>(watcher, config, dialogs, clock);
        return *m_page;
    }
    // findChild() searches the whole widget tree and gives null when the name or the type does not
    // match. label() uses the result straight away, so its name has to exist.
    template <typename W> W *get(const QString &name) { return page().findChild<W *>(name); }
    QPushButton *button(const QString &name) { return get<QPushButton>(name); }
    QLineEdit *edit(const QString &name) { return get<QLineEdit>(name); }
    QString label(const QString &name) { return get<QLabel>(name)->text(); }

private:
    // Declared last, so the page is destroyed before the watcher, config, dialogs and clock it was
    // given.
    std::unique_ptr<TimedPage> m_page;
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data runs ahead of its
// namesake, which is then called once for each row.
class TimedPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void opensWithDefaultMomentsAndStoredTexts();
    void alarmButtonsRoundTrip();
    void shutdownButtons();
    void browseFillsThePathOnlyWhenAFileIsChosen();
    void labelsShowTheStoredMoments();
    void keyboardOrderAndSpokenNames();
    void quietHoursOpenAsStored_data();
    void quietHoursOpenAsStored();
    void quietHoursSavedWithTheirButton();
    void nextNumberedAlarmOpensTheirList();
};

void TimedPageTest::controlsAndCaptions_data()
{
    // An object name and the caption expected on that control. With an empty text the caption is
    // not compared; the control must still exist and carry its name as description.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("alarm switch") << u"开启闹钟"_qs << u"开启闹钟"_qs;
    QTest::newRow("alarm stop") << u"停止闹钟"_qs << u"停止闹钟"_qs;
    QTest::newRow("browse") << u"浏览"_qs << u"浏览..."_qs;
    QTest::newRow("save shutdown") << u"保存定时关机"_qs << u"确定关机"_qs;
    QTest::newRow("cancel shutdown") << u"取消关机"_qs << u"取消关机"_qs;
    QTest::newRow("alarm label") << u"闹钟时间"_qs << u"闹钟时间："_qs;
    QTest::newRow("shutdown label") << u"关机时间标签"_qs << u"关机时间："_qs;
    QTest::newRow("shutdown group") << u"分组框6"_qs << u"定时关机"_qs;
    QTest::newRow("note") << u"编辑框4"_qs << u"闹钟与定时关机在\n58秒至09秒之间无法执行"_qs;
    QTest::newRow("alarm group") << u"分组框5"_qs << QString();
    QTest::newRow("alarm moment") << u"闹钟时间编辑框"_qs << QString();
    QTest::newRow("shutdown moment") << u"定时关机时间编辑框"_qs << QString();
    QTest::newRow("ring tone") << u"编辑框_铃声路径"_qs << QString();
    QTest::newRow("message") << u"编辑框_闹钟提示信息"_qs << QString();
    QTest::newRow("quiet group") << u"免打扰分组框"_qs << QString();
    QTest::newRow("quiet switch") << u"免打扰开关"_qs << u"免打扰时段"_qs;
    QTest::newRow("quiet start") << u"免打扰开始编辑框"_qs << QString();
    QTest::newRow("quiet end") << u"免打扰结束编辑框"_qs << QString();
    QTest::newRow("quiet save") << u"保存免打扰"_qs << u"保存"_qs;
}

void TimedPageTest::controlsAndCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Rig r;
    // Asking for the QWidget base finds the control whatever its kind, so one lookup serves all
    // rows.
    QWidget *w = r.get<QWidget>(name);
    // Leaves the test on failure, so the lines below can use the pointer.
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->accessibleDescription(), name);
    if (text.isEmpty())
        return;
    // Each kind keeps its caption somewhere else, and qobject_cast gives null for the wrong kind.
    // QAbstractButton covers push buttons and the check box alike. A kind not handled here fails
    // the row instead of passing unchecked.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        QCOMPARE(g->title(), text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        QCOMPARE(p->toPlainText(), text);
    else
        QFAIL("unexpected control kind");
}

void TimedPageTest::opensWithDefaultMomentsAndStoredTexts()
{
    Rig r;
    QCOMPARE(TimedPage::tabCaption(), u" 定时 "_qs);
    // The page opens at 12:00:30: five minutes on gives 12:05:30 for the alarm, ten minutes on
    // gives 12:10:30 for the shutdown. The numbers carry no leading zeros.
    QCOMPARE(r.edit(u"闹钟时间编辑框"_qs)->text(), u"2020年4月6日12时5分30秒"_qs);
    QCOMPARE(r.edit(u"定时关机时间编辑框"_qs)->text(), u"2020年4月6日12时10分30秒"_qs);
    // The default file's texts.
    QCOMPARE(r.edit(u"编辑框_铃声路径"_qs)->text(), u"打开铃声地址（默认布谷声+立即报时）.."_qs);
    QCOMPARE(r.get<QPlainTextEdit>(u"编辑框_闹钟提示信息"_qs)->toPlainText(), u"写入提示信息!!!"_qs);

    // A second rig with a directory of its own. Both writes have to come before the first edit()
    // call, which builds the page.
    Rig stored;
    stored.config.write(key::RingTone, u"/music/a.mp3"_qs);
    // In the file "#?" stands for a line break, so the one at the end comes back as a trailing
    // newline in the box.
    stored.config.write(key::AlarmMessage, u"起床#?吃早饭#?"_qs);
    QCOMPARE(stored.edit(u"编辑框_铃声路径"_qs)->text(), u"/music/a.mp3"_qs);
    QCOMPARE(stored.get<QPlainTextEdit>(u"编辑框_闹钟提示信息"_qs)->toPlainText(), u"起床\n吃早饭\n"_qs);
    // Opening the page starts the timer that refreshes the labels, but does not arm the watcher.
    QVERIFY(stored.page().model().labelTimer().isActive());
    QVERIFY(!stored.watcher.isArmed());
}

void TimedPageTest::alarmButtonsRoundTrip()
{
    // The switch is looked up as "开启闹钟" throughout: its object name stays the same while its text
    // changes between "开启闹钟" and "关闭闹钟".
    Rig r;
    r.edit(u"闹钟时间编辑框"_qs)->setText(u"2020年4月6日12时1分"_qs);
    r.edit(u"编辑框_铃声路径"_qs)->setText(u"/music/a.mp3"_qs);
    r.get<QPlainTextEdit>(u"编辑框_闹钟提示信息"_qs)->setPlainText(u"开会\n带电脑"_qs);
    QTest::mouseClick(r.button(u"开启闹钟"_qs), Qt::LeftButton);
    QCOMPARE(r.button(u"开启闹钟"_qs)->text(), u"关闭闹钟"_qs);
    QCOMPARE(r.config.text(key::AlarmTime), u"2020年4月6日12时1分"_qs);
    QCOMPARE(r.config.text(key::RingTone), u"/music/a.mp3"_qs);
    QCOMPARE(r.config.text(key::AlarmMessage), u"开会#?带电脑"_qs);
    QCOMPARE(r.label(u"闹钟时间"_qs), u"闹钟时间:2020年4月6日12时1分"_qs);
    QVERIFY(r.watcher.isArmed());

    QTest::mouseClick(r.button(u"停止闹钟"_qs), Qt::LeftButton);
    QVERIFY(!r.button(u"停止闹钟"_qs)->isEnabled());
    QVERIFY(!r.watcher.isArmed());
    // Stopping empties the stored time but leaves the edit box alone. That is why the next click
    // can store 12时1分 again without anything being typed.
    QCOMPARE(r.config.text(key::AlarmTime), QString());
    // Stopped, the alarm is off and the button says so.
    QCOMPARE(r.button(u"开启闹钟"_qs)->text(), u"开启闹钟"_qs);

    QTest::mouseClick(r.button(u"开启闹钟"_qs), Qt::LeftButton); // switches on again
    QCOMPARE(r.button(u"开启闹钟"_qs)->text(), u"关闭闹钟"_qs);
    QVERIFY(r.watcher.isArmed());
    QCOMPARE(r.config.text(key::AlarmTime), u"2020年4月6日12时1分"_qs);
    QTest::mouseClick(r.button(u"开启闹钟"_qs), Qt::LeftButton); // reads "关闭闹钟": switches off
    QCOMPARE(r.button(u"开启闹钟"_qs)->text(), u"开启闹钟"_qs);
    // Switching off through this button leaves the stop button enabled, unlike a click on the stop
    // button itself, which disabled it above.
    QVERIFY(r.button(u"停止闹钟"_qs)->isEnabled());
    QVERIFY(!r.watcher.isArmed());
}

void TimedPageTest::shutdownButtons()
{
    Rig r;
    // Both buttons start enabled. From the first click on, only the one that undoes the last
    // action is enabled.
    QVERIFY(r.button(u"保存定时关机"_qs)->isEnabled());
    QVERIFY(r.button(u"取消关机"_qs)->isEnabled());
    QTest::mouseClick(r.button(u"保存定时关机"_qs), Qt::LeftButton);
    // Nothing was typed, so this is the default from opening the page: 12:00:30 plus ten minutes.
    QCOMPARE(r.config.text(key::ShutdownTime), u"2020年4月6日12时10分30秒"_qs);
    // A refreshed label has a plain colon before the moment; the caption it starts with has the
    // full-width one.
    QCOMPARE(r.label(u"关机时间标签"_qs), u"关机时间:2020年4月6日12时10分30秒"_qs);
    QVERIFY(!r.button(u"保存定时关机"_qs)->isEnabled());
    QVERIFY(r.watcher.isArmed());
    QTest::mouseClick(r.button(u"取消关机"_qs), Qt::LeftButton);
    QVERIFY(r.button(u"保存定时关机"_qs)->isEnabled());
    QVERIFY(!r.button(u"取消关机"_qs)->isEnabled());
    QVERIFY(!r.watcher.isArmed());
    QCOMPARE(r.config.text(key::ShutdownTime), QString());
}

void TimedPageTest::browseFillsThePathOnlyWhenAFileIsChosen()
{
    Rig r;
    // The fake dialog's answers, used up in order: a file first, then an empty path, which is how
    // a cancelled dialog reads.
    r.dialogs.files = QStringList{u"/music/起床.mp3"_qs, QString()};
    QTest::mouseClick(r.button(u"浏览"_qs), Qt::LeftButton);
    QCOMPARE(r.edit(u"编辑框_铃声路径"_qs)->text(), u"/music/起床.mp3"_qs);
    // Typed between the two clicks, so a kept text can be told from the path chosen first.
    r.edit(u"编辑框_铃声路径"_qs)->setText(u"/music/typed.mp3"_qs);
    QTest::mouseClick(r.button(u"浏览"_qs), Qt::LeftButton); // cancelled
    QCOMPARE(r.edit(u"编辑框_铃声路径"_qs)->text(), u"/music/typed.mp3"_qs);
    // value(0) gives an empty string if no filter was recorded, so a missing dialog shows as a
    // failed comparison, not as an index out of range.
    QCOMPARE(r.dialogs.filters.value(0), u"MP3文件|*.mp3|WMA文件|*.wma|所有文件|*.*"_qs);
    // Neither browsing nor typing stores anything: the key still holds the default file's text. It
    // is switching the alarm on that writes the path.
    QCOMPARE(r.config.text(key::RingTone), u"打开铃声地址（默认布谷声+立即报时）.."_qs);
}

void TimedPageTest::labelsShowTheStoredMoments()
{
    Rig r;
    r.config.write(key::AlarmTime, u"2020年4月6日13时"_qs);
    r.config.write(key::ShutdownTime, u"2020年4月6日14时"_qs);
    r.page();
    // The labels follow the file on a timer, so this polls for up to 1500 ms, enough for a
    // one-second tick. The shutdown label is compared without waiting because the same refresh
    // sets both.
    QTRY_COMPARE_WITH_TIMEOUT(r.label(u"闹钟时间"_qs), u"闹钟时间:2020年4月6日13时"_qs, 1500);
    QCOMPARE(r.label(u"关机时间标签"_qs), u"关机时间:2020年4月6日14时"_qs);
}

void TimedPageTest::keyboardOrderAndSpokenNames()
{
    Rig r;
    TimedPage &page = r.page();
    page.show();
    page.activateWindow();
    // Keyboard focus needs an active window; without one focusWidget() could be null below.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Row by row, left to right; Tab passes over a button that is disabled.
    QStringList order;
    // On the default file quiet hours are off, so their two time boxes and their save button are
    // disabled and drop out of the expected order.
    for (const char16_t *name : {u"闹钟时间编辑框", u"编辑框_铃声路径", u"浏览", u"编辑框_闹钟提示信息", u"开启闹钟",
                                 u"停止闹钟", u"编辑框4", u"定时关机时间编辑框", u"保存定时关机", u"取消关机",
                                 u"免打扰开关", u"免打扰开始编辑框", u"免打扰结束编辑框", u"保存免打扰"})
        if (r.get<QWidget>(QString::fromUtf16(name))->isEnabled())
            order << QString::fromUtf16(name);
    r.get<QWidget>(order.first())->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whichever control has the focus now. A text box that took Tab as input
        // would keep the focus, and its name would appear twice in the visited list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
    // Every box says what it is for, not what the group around it is called.
    const QList<std::pair<const char16_t *, const char16_t *>> names{
        {u"闹钟时间编辑框", u"闹钟时间"},     {u"编辑框_铃声路径", u"铃声文件"},
        {u"浏览", u"选择铃声文件"},           {u"编辑框_闹钟提示信息", u"闹钟提示信息"},
        {u"编辑框4", u"闹钟与定时关机说明"},  {u"定时关机时间编辑框", u"关机时间"},
        {u"免打扰开始编辑框", u"免打扰开始"}, {u"免打扰结束编辑框", u"免打扰结束"}};
    for (const auto &[name, spoken] : names)
        QCOMPARE(r.get<QWidget>(QString::fromUtf16(name))->accessibleName(), QString::fromUtf16(spoken));
}

void TimedPageTest::quietHoursOpenAsStored_data()
{
    QTest::addColumn<QString>("start"); // "-": the default file as it is
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("shown");
    // With nothing stored, the page still offers a night from 22:00 to 07:00, but unticked.
    QTest::newRow("default file") << "-"
                                  << "-" << false << "22:00 07:00";
    // An hour of one digit is accepted: 6:15 is shown as 06:15.
    QTest::newRow("stored") << "23:30"
                            << "6:15" << true << "23:30 06:15";
}

void TimedPageTest::quietHoursOpenAsStored()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, on);
    QFETCH(QString, shown);
    Rig r;
    // Has to come before the first get() below, which builds the page and reads the stored hours.
    if (start != u"-") {
        r.config.write(key::QuietStart, start);
        r.config.write(key::QuietEnd, end);
    }
    auto *from = r.get<QTimeEdit>(u"免打扰开始编辑框"_qs);
    auto *to = r.get<QTimeEdit>(u"免打扰结束编辑框"_qs);
    QCOMPARE(r.get<QCheckBox>(u"免打扰开关"_qs)->isChecked(), on);
    QCOMPARE(from->text() + u' ' + to->text(), shown);
    // The times can be edited only while quiet hours are on; nothing to save yet.
    QCOMPARE(from->isEnabled(), on);
    QCOMPARE(to->isEnabled(), on);
    QVERIFY(!r.button(u"保存免打扰"_qs)->isEnabled());
}

void TimedPageTest::quietHoursSavedWithTheirButton()
{
    Rig r;
    // Reads the raw file, since a rewrite that kept the values but changed the layout would not
    // show through config.text(). A file that can't be opened gives an empty array.
    auto bytes = [&r] {
        QFile f(r.config.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(bytes(), ConfigFile::defaultConfigText());
    auto *on = r.get<QCheckBox>(u"免打扰开关"_qs);
    auto *from = r.get<QTimeEdit>(u"免打扰开始编辑框"_qs);
    auto *to = r.get<QTimeEdit>(u"免打扰结束编辑框"_qs);
    QPushButton *save = r.button(u"保存免打扰"_qs);

    // Ticked and unticked again: nothing to save, and the file keeps its bytes.
    on->click();
    QVERIFY(save->isEnabled());
    QVERIFY(from->isEnabled());
    on->click();
    QVERIFY(!save->isEnabled());
    QCOMPARE(bytes(), ConfigFile::defaultConfigText());

    // Ticked again and moved to 12:30–13:30, the choice differs from the stored state, which is
    // still none.
    on->click();
    from->setTime(QTime(12, 30));
    to->setTime(QTime(13, 30));
    QVERIFY(save->isEnabled());
    save->click();
    QCOMPARE(r.config.text(key::QuietStart), u"12:30"_qs);
    QCOMPARE(r.config.text(key::QuietEnd), u"13:30"_qs);
    QVERIFY(!save->isEnabled());

    // Equal times make no window: not offered.
    to->setTime(QTime(12, 30));
    QVERIFY(!save->isEnabled());

    on->click();
    // Unticking differs from the stored 12:30–13:30, so it can be saved. The equal times no longer
    // matter once quiet hours are off.
    QVERIFY(save->isEnabled());
    save->click();
    // Switching off is stored as two empty values.
    QCOMPARE(r.config.text(key::QuietStart), QString());
    QCOMPARE(r.config.text(key::QuietEnd), QString());
}

void TimedPageTest::nextNumberedAlarmOpensTheirList()
{
    Rig r;
    FakeNotifications notifications;
    AlarmClock alarms(r.config, r.clock, r.dialogs, notifications);
    int opened = 0;
    // Hands the page the numbered alarms and the callback that its button runs; here the callback
    // only counts.
    r.page().showAlarmList(alarms, [&opened] { ++opened; });
    QPushButton *next = r.button(u"下次闹钟"_qs);
    QVERIFY(next);
    QCOMPARE(next->text(), u"下次闹钟：无..."_qs);
    // 2020-04-06 is a Monday; the page follows the alarms as they change.
    r.config.writeText(u"闹钟2时间"_qs, u"08:00"_qs);
    // Day 3 is Wednesday, so seen from Monday 6 April the next ring is on 8 April at 08:00. The
    // two writes reach the page through the reload() that follows them.
    r.config.writeText(u"闹钟2重复"_qs, u"周3"_qs);
    alarms.reload();
    QCOMPARE(next->text(), u"下次闹钟：4月8日 08:00..."_qs);
    // The spoken name adds the weekday and what a click does, which the short caption leaves out.
    QCOMPARE(next->accessibleName(), u"下次闹钟：4月8日(周三) 08:00，打开闹钟列表"_qs);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(opened, 1);
    // The original alarm's controls are where they were.
    QVERIFY(r.button(u"开启闹钟"_qs) && r.button(u"停止闹钟"_qs));
}

// Creates the QApplication that widgets need. The .moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TimedPageTest)
#include "tst_alarm_timedpage.moc"
