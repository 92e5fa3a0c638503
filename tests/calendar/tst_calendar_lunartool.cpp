/*
 * Runs the horavox-lunar command as a separate process and checks its exit code, output and error
 * text. The command prints a table for a range of dates, lists the double hour of each minute, or
 * prints the lunar line of one moment. For the table, the expected lunar columns are built here
 * from reference data, while festivals and day marks are compared with what the calendar functions
 * return. A few literal rows pin the exact format, and wrong arguments must end in a one-line
 * usage message.
 */
#include "calendar/festival.h"
#include "calendar/lunartext.h"
#include "calendar/officialholidays.h"
#include "tests/calendar/lunarreference.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace hv;
using hv::test::lunarReference;

namespace {

// The exit code stays -1 unless the process ended normally, so a crash or timeout matches neither
// of the codes the tests expect, 0 and 2.
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// The arguments go to the program as a list without a shell, so a moment such as "2020-03-20
// 12:00" arrives as one argument despite its blank.
Run runTool(const QStringList &args)
{
    QProcess p;
    // The tool is looked up beside the test program, so both must be built into the same
    // directory.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/horavox-lunar"), args);
    Run r;
    // QProcess collects the output while waiting, so a long table cannot block the child. The wait
    // also fails when the program could not be started.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class TestLunarTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeRangeAgreesWithReference();
    void shortRange_data();
    void shortRange();
    void doubleHours();
    void line();
    void badArguments_data();
    void badArguments();
};

// Qt Test runs this first and skips the other tests if it fails, so missing reference data or a
// missing tool is reported once with its cause.
void TestLunarTool::initTestCase()
{
    QVERIFY2(lunarReference().error.isEmpty(), qPrintable(lunarReference().error));
    QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/horavox-lunar")),
             "build the horavox-lunar target first");
}

// The requested range is wider than the lunar one on purpose: 49 days before 19 February 1901 and
// the whole of 2049 must come out as rows without lunar data.
void TestLunarTool::wholeRangeAgreesWithReference()
{
    const auto &ref = lunarReference();
    const Run r = runTool({QStringLiteral("1901-01-01"), QStringLiteral("2049-12-31")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("date\tok\tlunar_year\tlunar_month\tlunar_day\tleap\tmonth_"
                                           "days\tp14\tp15\tp16\tp17\tp18\tfestival\tcell\tmark"));
    QCOMPARE(lines.last(), QString()); // ends with a line feed
    // The 2 stands for the header and the empty piece after the last line feed. daysTo() leaves
    // out one end of the range, hence the 1.
    QCOMPARE(lines.size(), 2 + int(QDate(1901, 1, 1).daysTo(QDate(2049, 12, 31))) + 1);

    const QStringList months =
        QStringLiteral("正月 二月 三月 四月 五月 六月 七月 八月 九月 十月 冬月 腊月").split(u' ');
    // The cell column writes months by number, so month 11 is 十一 here but 冬月 in the list above.
    const QStringList monthWords = QStringLiteral("一 二 三 四 五 六 七 八 九 十 十一 十二").split(u' ');
    const QStringList days = QStringLiteral(
                                 "初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 十一 十二 十三 十四 十五 "
                                 "十六 十七 十八 十九 二十 廿一 廿二 廿三 廿四 廿五 廿六 廿七 廿八 廿九 三十")
                                 .split(u' ');
    const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    const QString animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");

    QDate d(1901, 1, 1);
    // The loop skips the header and the empty last piece, and the date advances together with the
    // row.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i, d = d.addDays(1)) {
        const QStringList c = lines[i].split(u'\t');
        // The row itself serves as the failure message. It needs a named variable because
        // constData() points into it.
        const QByteArray where = lines[i].toUtf8();
        // The column count comes first, as the checks below index up to 14.
        QVERIFY2(c.size() == 15, where.constData());
        // Marks and festivals are checked before the range test because they are also given on
        // days without lunar data.
        QVERIFY2(c[14] == dayMarkText(officialDayMark(d).kind), where.constData());
        QVERIFY2(c[0] == d.toString(Qt::ISODate), where.constData());
        const QString festival = festivalOf(d);
        QVERIFY2(c[12] == festival, where.constData());
        const bool inRange = d >= QDate(1901, 2, 19) && d <= QDate(2048, 12, 31);
        if (!inRange) {
            QVERIFY2(c[1] == u"0", where.constData());
            // Outside the range the lunar columns and the cell are empty. Columns 12 and 14 are
            // left out since they were compared above.
            for (int k = 2; k <= 11; ++k)
                QVERIFY2(c[k].isEmpty(), where.constData());
            QVERIFY2(c[13].isEmpty(), where.constData());
            continue;
        }
        const auto e = ref.dayOf.value(d.toJulianDay());
        const QString term = ref.termOn.value(d.toJulianDay());
        // This year serves the name and animal, which turn at 立春. The lunar_year column uses
        // e.year, so the two can differ for some days.
        const int year = d < ref.springBegins.value(d.year()) ? d.year() - 1 : d.year();
        const int cycle = ((year - 1984) % 60 + 60) % 60;
        const QString monthName = (e.leap ? QStringLiteral("闰") : QString()) + months[e.month - 1];
        const QString monthStart = (e.leap ? QStringLiteral("闰") : QString()) + monthWords[e.month - 1] +
                                   (e.monthDays == 30 ? QStringLiteral("月大") : QStringLiteral("月小"));
        // The cell takes the term first, then the festival, then the month start, then the day
        // name. mid(1) removes the leading character that festivalOf() puts before the name.
        const QString cell = !term.isEmpty()       ? term
                             : !festival.isEmpty() ? festival.mid(1)
                             : e.day == 1          ? monthStart
                                                   : days[e.day - 1];
        // The last entry repeats the row's own mark, which has already been compared with
        // officialDayMark().
        const QStringList expected = {d.toString(Qt::ISODate),
                                      QStringLiteral("1"),
                                      QString::number(e.year),
                                      QString::number(e.month),
                                      QString::number(e.day),
                                      e.leap ? QStringLiteral("1") : QStringLiteral("0"),
                                      QString::number(e.monthDays),
                                      QString(stems[cycle % 10]) + branches[cycle % 12],
                                      monthName,
                                      days[e.day - 1],
                                      QString(animals[cycle % 12]),
                                      term,
                                      festival,
                                      cell,
                                      c[14]};
        QVERIFY2(c == expected, where.constData());
    }
}

void TestLunarTool::shortRange_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("row");
    // Empty columns keep their tabs: two together mean no festival, and the tab at the end means
    // no mark.
    QTest::newRow("ordinary day") << "2020-03-20"
                                  << "2020-03-20\t1\t2020\t2\t27\t0\t30\t庚子\t二月\t廿七\t鼠\t春分\t\t春分\t";
    // The year's stem and branch change at 立春 (4 Feb in both years), not at the new moon.
    QTest::newRow("extended Spring Festival") << "2020-02-02"
                                              << "2020-02-02\t1\t2020\t1\t9\t0\t29\t己亥\t正月\t初九\t猪\t\t\t初九\t休";
    // The lunar year is still 2023, in month 12, while the name is already 甲辰: 2024 - 1984 = 40
    // gives stem 0 甲 and branch 4 辰.
    QTest::newRow("make-up workday") << "2024-02-04"
                                     << "2024-02-04\t1\t2023\t12\t25\t0\t30\t甲辰\t腊月\t廿五\t龙\t立春\t\t立春\t班";
}

void TestLunarTool::shortRange()
{
    QFETCH(QString, date);
    QFETCH(QString, row);
    // Both ends of the range are included, so the same date twice asks for a single day.
    const Run r = runTool({date, date});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // The three pieces are the header, the row and the empty rest after the final line feed.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(QString::fromUtf8(lines[1]), row);
}

void TestLunarTool::doubleHours()
{
    const Run r = runTool({QStringLiteral("--double-hours")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    QCOMPARE(lines.size(), 1 + 1440 + 1);
    QCOMPARE(lines[0], QStringLiteral("time\ttext"));
    for (int i = 0; i < 1440; ++i) {
        const int h = i / 60, m = i % 60;
        // The tool must agree with doubleHourText() for each minute of the day, printed with
        // two-digit hours and minutes.
        QCOMPARE(lines[i + 1], QTime(h, m).toString(QStringLiteral("HH:mm")) + u'\t' + doubleHourText(h, m));
    }
    // One literal value guards the format independently of the function. 23:00 is minute 1380, and
    // the header moves it to index 1381.
    QCOMPARE(lines[1 + 23 * 60], QStringLiteral("23:00\t子时"));
}

void TestLunarTool::line()
{
    const Run r = runTool({QStringLiteral("--line"), QStringLiteral("2020-03-20 12:00")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("庚子年(鼠)二月廿七 春分 午时四刻\n"));
}

void TestLunarTool::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one date") << QStringList{"2020-01-01"};
    QTest::newRow("three dates") << QStringList{"2020-01-01", "2020-01-02", "2020-01-03"};
    // Month and day need two digits, so a date in a shorter form is refused even though it names a
    // real day.
    QTest::newRow("short date form") << QStringList{"2020-1-1", "2020-01-02"};
    QTest::newRow("no such day") << QStringList{"2020-02-30", "2020-03-01"};
    QTest::newRow("garbage to") << QStringList{"2020-03-01", "tomorrow"};
    QTest::newRow("from after to") << QStringList{"2020-03-02", "2020-03-01"};
    QTest::newRow("unknown option") << QStringList{"--days", "2020-03-01"};
    QTest::newRow("double hours with extra") << QStringList{"--double-hours", "x"};
    QTest::newRow("line without moment") << QStringList{"--line"};
    QTest::newRow("line without time") << QStringList{"--line", "2020-03-20"};
    // Hour 24 is refused here as well, not read as midnight of the next day.
    QTest::newRow("line with hour 24") << QStringList{"--line", "2020-03-20 24:00"};
    QTest::newRow("line with bad day") << QStringList{"--line", "2020-02-30 12:00"};
}

void TestLunarTool::badArguments()
{
    QFETCH(QStringList, args);
    const Run r = runTool(args);
    // A usage error gives exit code 2 and leaves standard output empty, so a script reading the
    // table never gets part of one.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("usage: horavox-lunar"));
    // Exactly one line feed, and that one at the end, means the message is a single complete line.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.endsWith('\n'));
}

QTEST_GUILESS_MAIN(TestLunarTool)
#include "tst_calendar_lunartool.moc"
