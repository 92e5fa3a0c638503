/*
 * Checks repeating alarms without a running clock or a window, in three layers. RepeatRule turns
 * the stored text into a rule and says whether it rings on a given day, RepeatingAlarm adds a time
 * and a switch to find the next ring, and the load, store and remove functions keep alarms as
 * numbered keys in the config file. The first two layers are tested with tables of dates chosen
 * around the Spring Festival, a leap month and short lunar months; the storage tests work on a
 * real file in a temporary directory.
 */
#include "alarm/repeatingalarm.h"
#include "core/configfile.h"
#include "core/platform/files.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

class RepeatingAlarmTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTheStoredForms_data();
    void parsesTheStoredForms();
    void ringsOnDay_data();
    void ringsOnDay();
    void nextRingSkipsToTheRightDay_data();
    void nextRingSkipsToTheRightDay();
    void storedKeysRoundTrip();
    void aSaveCutShortLeavesNoNewAlarm();
};

void RepeatingAlarmTest::parsesTheStoredForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("every day") << u"每天"_qs << int(RepeatRule::EveryDay) << u"每天"_qs;
    // An alarm without a repeat key reads as empty text, so it must count as daily.
    QTest::newRow("empty is every day") << QString() << int(RepeatRule::EveryDay) << u"每天"_qs;
    QTest::newRow("workdays") << u" 工作日 "_qs << int(RepeatRule::Workdays) << u"工作日"_qs;
    QTest::newRow("rest days") << u"休息日"_qs << int(RepeatRule::RestDays) << u"休息日"_qs;
    // The normalised text is sorted, so one set of days has one stored form.
    QTest::newRow("weekdays") << u"周5,1,3"_qs << int(RepeatRule::Weekdays) << u"周1,3,5"_qs;
    QTest::newRow("full-width comma") << u"周6，7"_qs << int(RepeatRule::Weekdays) << u"周6,7"_qs;
    // One weekday out of range makes the whole list invalid; the valid 1 is not kept.
    QTest::newRow("weekday 8") << u"周1,8"_qs << int(RepeatRule::Invalid) << QString();
    QTest::newRow("weekday list empty") << u"周"_qs << int(RepeatRule::Invalid) << QString();
    QTest::newRow("lunar") << u"农历12-8"_qs << int(RepeatRule::Lunar) << u"农历12-8"_qs;
    // Lunar months have at most 30 days and are numbered up to 12, so both this row and the next
    // are refused.
    QTest::newRow("lunar day 31") << u"农历1-31"_qs << int(RepeatRule::Invalid) << QString();
    QTest::newRow("lunar month 13") << u"农历13-1"_qs << int(RepeatRule::Invalid) << QString();
    QTest::newRow("once") << u"2024-03-01"_qs << int(RepeatRule::Once) << u"2024-03-01"_qs;
    QTest::newRow("once, no such day") << u"2023-02-29"_qs << int(RepeatRule::Invalid) << QString();
    // Month and day need two digits each.
    QTest::newRow("once, short form") << u"2024-3-1"_qs << int(RepeatRule::Invalid) << QString();
    QTest::newRow("unknown") << u"每周"_qs << int(RepeatRule::Invalid) << QString();
}

void RepeatingAlarmTest::parsesTheStoredForms()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, normalised);
    const RepeatRule r = RepeatRule::parse(text);
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.text(), normalised);
    // The normalised text must parse back to an equal rule. Invalid rules are left out because
    // their text is empty, and empty text would parse as every day.
    if (r.isValid())
        QCOMPARE(RepeatRule::parse(r.text()), r);
}

void RepeatingAlarmTest::ringsOnDay_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("rings");
    // 2024-02-04 is a Sunday worked for the Spring Festival (班), 2024-02-12 a Monday off (休).
    QTest::newRow("workday on a 班 Sunday") << u"工作日"_qs << QDate(2024, 2, 4) << true;
    // The holiday table wins over the weekday in both directions; the plain Friday and Saturday
    // below show the ordinary case.
    QTest::newRow("workday on a 休 Monday") << u"工作日"_qs << QDate(2024, 2, 12) << false;
    QTest::newRow("workday on a plain Friday") << u"工作日"_qs << QDate(2024, 2, 2) << true;
    QTest::newRow("workday on a plain Saturday") << u"工作日"_qs << QDate(2024, 2, 3) << false;
    QTest::newRow("rest day on a 班 Sunday") << u"休息日"_qs << QDate(2024, 2, 4) << false;
    QTest::newRow("rest day on a 休 Monday") << u"休息日"_qs << QDate(2024, 2, 12) << true;
    QTest::newRow("rest day on a plain Saturday") << u"休息日"_qs << QDate(2024, 2, 3) << true;
    // Years the table does not cover fall back to Monday to Friday: 2030-10-01 is a Tuesday.
    QTest::newRow("workday without data, Tuesday") << u"工作日"_qs << QDate(2030, 10, 1) << true;
    QTest::newRow("workday without data, Sunday") << u"工作日"_qs << QDate(2030, 10, 6) << false;
    QTest::newRow("rest day without data, Sunday") << u"休息日"_qs << QDate(2030, 10, 6) << true;
    // 2024-01-15 is a Monday.
    for (int i = 0; i < 7; ++i) {
        const QDate d = QDate(2024, 1, 15).addDays(i);
        // i is 0 for Monday, so 0, 2 and 4 are the days of the rule. Sunday has i = 6, which is
        // even too, hence the second condition.
        QTest::addRow("周1,3,5 on ISO day %d", i + 1) << u"周1,3,5"_qs << d << (i % 2 == 0 && i < 5);
    }
    // Weekdays are numbered as in ISO, with Sunday as 7 and not 0.
    QTest::newRow("周7 on a Sunday") << u"周7"_qs << QDate(2024, 1, 21) << true;
    QTest::newRow("腊八 2024") << u"农历12-8"_qs << QDate(2024, 1, 18) << true;
    QTest::newRow("腊八 2024, a day late") << u"农历12-8"_qs << QDate(2024, 1, 19) << false;
    // The same lunar day lies on 18 January in 2024 and on 7 January in 2025, so it has to be
    // worked out for each year.
    QTest::newRow("腊八 2025") << u"农历12-8"_qs << QDate(2025, 1, 7) << true;
    // 2023 repeats its second month: 二月初十 is 2023-03-01, 闰二月初十 2023-03-31.
    QTest::newRow("lunar 2-10 in the ordinary month") << u"农历2-10"_qs << QDate(2023, 3, 1) << true;
    QTest::newRow("lunar 2-10 not in the leap month") << u"农历2-10"_qs << QDate(2023, 3, 31) << false;
    // The twelfth month of lunar 2024 has 29 days: New Year's Eve is its 29th, 2025-01-28.
    QTest::newRow("day 30 on the last of a 29-day month") << u"农历12-30"_qs << QDate(2025, 1, 28) << true;
    // In a month of 29 days, rules for day 29 and for day 30 ring on the same date.
    QTest::newRow("day 29 there too") << u"农历12-29"_qs << QDate(2025, 1, 28) << true;
    // Day 30 moves back to the last day of a short month and does not run over into the next one.
    QTest::newRow("day 30 not on the new year's first") << u"农历12-30"_qs << QDate(2025, 1, 29) << false;
    // ... and that of lunar 2023 has 30: 2024-02-08 is 腊月廿九, 2024-02-09 腊月三十.
    QTest::newRow("day 30 in a 30-day month, not the 29th") << u"农历12-30"_qs << QDate(2024, 2, 8) << false;
    QTest::newRow("day 30 in a 30-day month") << u"农历12-30"_qs << QDate(2024, 2, 9) << true;
    // Outside the lunar table the rule stays silent; there is no fallback as there is for
    // workdays.
    QTest::newRow("lunar past the table") << u"农历1-1"_qs << QDate(2050, 1, 23) << false;
    QTest::newRow("once on its day") << u"2024-03-01"_qs << QDate(2024, 3, 1) << true;
    // A dated rule includes the year, so it does not come back on its anniversary.
    QTest::newRow("once the next year") << u"2024-03-01"_qs << QDate(2025, 3, 1) << false;
    QTest::newRow("unknown form never") << u"隔天"_qs << QDate(2024, 3, 1) << false;
}

void RepeatingAlarmTest::ringsOnDay()
{
    QFETCH(QString, rule);
    QFETCH(QDate, day);
    QFETCH(bool, rings);
    QCOMPARE(RepeatRule::parse(rule).ringsOn(day), rings);
}

void RepeatingAlarmTest::nextRingSkipsToTheRightDay_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDateTime>("next");
    const QTime t(7, 30);
    QTest::newRow("later today") << u"每天"_qs << true << QDateTime(QDate(2024, 2, 3), QTime(7, 29, 59))
                                 << QDateTime(QDate(2024, 2, 3), t);
    // The search is strictly after the given moment: asked at exactly 07:30:00, the answer is the
    // next day. Otherwise an alarm that has just rung would name itself as the next.
    QTest::newRow("the moment itself is past")
        << u"每天"_qs << true << QDateTime(QDate(2024, 2, 3), t) << QDateTime(QDate(2024, 2, 4), t);
    // From the Friday before the Spring Festival: the 班 Sunday, then the 班 Sunday after.
    QTest::newRow("workdays into the festival")
        << u"工作日"_qs << true << QDateTime(QDate(2024, 2, 2), QTime(8, 0)) << QDateTime(QDate(2024, 2, 4), t);
    // On 9 February 07:30 is already past, and the days off last until the 17th; the next workday
    // is Sunday the 18th.
    QTest::newRow("workdays across the week off")
        << u"工作日"_qs << true << QDateTime(QDate(2024, 2, 9), QTime(8, 0)) << QDateTime(QDate(2024, 2, 18), t);
    // The next ring is 355 days away, so the search has to reach across nearly a whole lunar year.
    QTest::newRow("lunar a year on") << u"农历12-8"_qs << true << QDateTime(QDate(2024, 1, 18), QTime(8, 0))
                                     << QDateTime(QDate(2025, 1, 7), t);
    // It is the right day, but half an hour too late. An invalid QDateTime means that there is no
    // next ring.
    QTest::newRow("once, past") << u"2024-03-01"_qs << true << QDateTime(QDate(2024, 3, 1), QTime(8, 0)) << QDateTime();
    // At 06:00 the alarm would still be ahead, so the switch alone is what stops it.
    QTest::newRow("switched off") << u"每天"_qs << false << QDateTime(QDate(2024, 3, 1), QTime(6, 0)) << QDateTime();
}

void RepeatingAlarmTest::nextRingSkipsToTheRightDay()
{
    QFETCH(QString, rule);
    QFETCH(bool, on);
    QFETCH(QDateTime, after);
    QFETCH(QDateTime, next);
    RepeatingAlarm a;
    a.number = 2;
    a.time = QTime(7, 30);
    a.repeat = rule;
    a.on = on;
    QCOMPARE(a.nextRing(after), next);
}

void RepeatingAlarmTest::storedKeysRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("install.ini"));
    ConfigFile config(path);
    QVERIFY(config.writeDefaults());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes of the untouched defaults, for the comparison at the end.
    const QByteArray defaults = f.readAll();
    f.close();
    // Keys written by hand, with a hole at 2 and a time that is not one at 4.
    config.writeText(u"闹钟3时间"_qs, u"6:05"_qs);
    config.writeText(u"闹钟3重复"_qs, u"周1,3,5"_qs);
    config.writeText(u"闹钟3提示"_qs, u"起床#?喝水"_qs);
    config.writeText(u"闹钟3开启"_qs, u"关"_qs);
    config.writeText(u"闹钟4时间"_qs, u"25:00"_qs);
    config.writeText(u"闹钟9时间"_qs, u"22:30"_qs);
    QList<RepeatingAlarm> alarms = loadRepeatingAlarms(config);
    // Alarm 4 is skipped because 25:00 is no time; a bad entry does not stop the loading of those
    // after it.
    QCOMPARE(alarms.size(), 2);
    QCOMPARE(alarms[0].number, 3);
    QCOMPARE(alarms[0].time, QTime(6, 5));
    // The stored "#?" becomes a line break on loading.
    QCOMPARE(alarms[0].message, u"起床\n喝水"_qs);
    QVERIFY(!alarms[0].on);
    QCOMPARE(alarms[1].number, 9);
    QVERIFY(alarms[1].on); // no switch key: on
    // A missing repeat key comes back as empty text, which the rule reads as every day.
    QCOMPARE(alarms[1].repeat, QString());
    // With 3 and 9 taken the lowest free number is 2: the gap is used, and numbering does not
    // start at 1.
    QCOMPARE(freeAlarmNumber(alarms), 2);

    RepeatingAlarm a = alarms[0];
    a.on = true;
    // A Windows line break must become one "#?", not two marks or a stray carriage return.
    a.message = u"一\r\n二"_qs;
    QVERIFY(storeRepeatingAlarm(config, a));
    // Read as "6:05", written back with two digits.
    QCOMPARE(config.textOf(u"闹钟3时间"_qs), u"06:05"_qs);
    QCOMPARE(config.textOf(u"闹钟3提示"_qs), u"一#?二"_qs);
    QCOMPARE(config.textOf(u"闹钟3开启"_qs), u"开"_qs);
    QVERIFY(removeRepeatingAlarm(config, 3));
    alarms = loadRepeatingAlarms(config);
    QCOMPARE(alarms.size(), 1);
    // Alarm 9 keeps its number; removing one does not renumber the others.
    QCOMPARE(alarms[0].number, 9);
    // Every other line is left as it was, in its place.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is encoded in GB18030. The decoder returns a helper object, so it is converted to
    // QString explicitly before split can be called.
    QStringList lines = QStringDecoder("GB18030").decode(f.readAll()).operator QString().split(u'\n');
    // Takes out the alarm lines in one copy only. The rest must equal the defaults line by line,
    // which would show a lost, changed or moved line.
    lines.removeIf([](const QString &l) { return l.contains(QRegularExpression(QStringLiteral("^闹钟[2-9]"))); });
    QCOMPARE(lines, QStringDecoder("GB18030").decode(defaults).operator QString().split(u'\n'));
}

void RepeatingAlarmTest::aSaveCutShortLeavesNoNewAlarm()
{
    // The disk fills after the first key: an alarm whose time alone reached the file would ring
    // every day instead of on workdays only.
    QTemporaryDir dir;
    ConfigFile config(dir.filePath(u"install.ini"_qs));
    config.writeDefaults();
    // Counts the attempts to create a temporary file. The defaults are written before the hook is
    // set, so they are not included.
    int writes = 0;
    // The first attempt gets 0 and goes through; from the second on it fails with ENOSPC. Other
    // steps also get 0, without being counted.
    setFileFaultForTesting(
        [&writes](FileStep step) { return step == FileStep::CreateTemp && ++writes > 1 ? ENOSPC : 0; });
    // The hook outlives this function unless it is cleared, and it refers to the local `writes`.
    // The guard also covers an early return from a failed check, and being declared later it runs
    // before `writes` is gone.
    const auto restore = qScopeGuard([] { setFileFaultForTesting({}); });
    RepeatingAlarm a;
    a.number = 4;
    a.time = QTime(7, 0);
    a.repeat = u"工作日"_qs;
    a.on = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not be written"_qs));
    QVERIFY(!storeRepeatingAlarm(config, a));
    // One write succeeded and the second failed; the store gave up there and did not try the
    // remaining keys.
    QCOMPARE(writes, 2);
    // The one key that was written does not make an alarm by itself, so it cannot be the time:
    // storing the time before the repeat would break this check.
    QCOMPARE(loadRepeatingAlarms(config).size(), 0);
}

// No window system is needed, so this runs with a core application.
QTEST_GUILESS_MAIN(RepeatingAlarmTest)
#include "tst_alarm_repeatingalarm.moc"
