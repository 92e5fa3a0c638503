/*
 * Checks the daily quiet window of QuietHours from three sides: whether a moment falls inside it,
 * how its times are read from text, and how it is built from the configuration file. The window
 * takes in its start and leaves out its end, and an end earlier than the start makes it run over
 * midnight. Text that is not a time gives an invalid QTime, and a window configured without two
 * valid times counts as not set. The cases of each test come from the _data method of the same
 * name.
 */
#include "core/configfile.h"
#include "core/quiethours.h"

#include <QTemporaryDir>
#include <QTest>

using namespace hv;

class TestQuietHours : public QObject {
    Q_OBJECT
private slots:
    void contains_data();
    void contains();
    void parseTime_data();
    void parseTime();
    void fromConfig_data();
    void fromConfig();
};

void TestQuietHours::contains_data()
{
    // Start and end are whole minutes while the moment has seconds, so the rows can test the last
    // second before an edge as well as the edge itself.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("quiet");

    // Across midnight.
    QTest::newRow("night: start itself") << "22:00"
                                         << "07:00"
                                         << "22:00:00" << true;
    QTest::newRow("night: a second before") << "22:00"
                                            << "07:00"
                                            << "21:59:59" << false;
    QTest::newRow("night: before midnight") << "22:00"
                                            << "07:00"
                                            << "23:59:59" << true;
    QTest::newRow("night: midnight") << "22:00"
                                     << "07:00"
                                     << "00:00:00" << true;
    QTest::newRow("night: last second") << "22:00"
                                        << "07:00"
                                        << "06:59:59" << true;
    QTest::newRow("night: end itself") << "22:00"
                                       << "07:00"
                                       << "07:00:00" << false;
    QTest::newRow("night: noon") << "22:00"
                                 << "07:00"
                                 << "12:00:00" << false;
    // Within one day.
    QTest::newRow("day: start") << "12:30"
                                << "13:30"
                                << "12:30:00" << true;
    QTest::newRow("day: inside") << "12:30"
                                 << "13:30"
                                 << "13:00:00" << true;
    QTest::newRow("day: end") << "12:30"
                              << "13:30"
                              << "13:30:00" << false;
    QTest::newRow("day: before") << "12:30"
                                 << "13:30"
                                 << "12:29:59" << false;
    QTest::newRow("day: after midnight") << "12:30"
                                         << "13:30"
                                         << "00:30:00" << false;
    // Windows that start or end at midnight.
    QTest::newRow("from midnight: 00:00") << "00:00"
                                          << "06:00"
                                          << "00:00:00" << true;
    QTest::newRow("from midnight: 23:59:59") << "00:00"
                                             << "06:00"
                                             << "23:59:59" << false;
    // 00:00 as an end is earlier than 23:00, so this window counts as one across midnight:
    // 23:59:59 is after the start and quiet, 00:00:00 is no longer before the end.
    QTest::newRow("to midnight: 23:59:59") << "23:00"
                                           << "00:00"
                                           << "23:59:59" << true;
    QTest::newRow("to midnight: 00:00") << "23:00"
                                        << "00:00"
                                        << "00:00:00" << false;
    // One minute, and the whole day but one minute.
    QTest::newRow("one minute: inside") << "13:00"
                                        << "13:01"
                                        << "13:00:59" << true;
    QTest::newRow("one minute: after") << "13:00"
                                       << "13:01"
                                       << "13:01:00" << false;
    QTest::newRow("all but a minute: inside") << "13:01"
                                              << "13:00"
                                              << "12:59:59" << true;
    // The only minute outside is 13:00: the moment 13:00:30 is neither at or after 13:01 nor
    // before 13:00.
    QTest::newRow("all but a minute: the gap") << "13:01"
                                               << "13:00"
                                               << "13:00:30" << false;
    // Equal times make no window rather than a silent day.
    QTest::newRow("equal times") << "22:00"
                                 << "22:00"
                                 << "22:00:00" << false;
}

void TestQuietHours::contains()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, moment);
    QFETCH(bool, quiet);
    const QuietHours q(QuietHours::parseTime(start), QuietHours::parseTime(end));
    QCOMPARE(q.contains(QTime::fromString(moment, QStringLiteral("HH:mm:ss"))), quiet);
}

void TestQuietHours::parseTime_data()
{
    // An expected QTime() is invalid and means the text is refused. It differs from QTime(0, 0),
    // which is a valid midnight.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("HH:MM") << "07:05" << QTime(7, 5);
    QTest::newRow("H:MM") << "7:05" << QTime(7, 5);
    QTest::newRow("blanks") << " 23:59 " << QTime(23, 59);
    QTest::newRow("midnight") << "00:00" << QTime(0, 0);
    // Hour 24 is not wrapped to midnight; a window that ends at midnight has to say 00:00.
    QTest::newRow("hour 24") << "24:00" << QTime();
    QTest::newRow("minute 60") << "12:60" << QTime();
    // The hour may have one digit but the minute needs two, so a lone 5 is read neither as 05 nor
    // as 50.
    QTest::newRow("one minute digit") << "12:5" << QTime();
    QTest::newRow("seconds") << "12:05:00" << QTime();
    QTest::newRow("full-width colon") << "12：05" << QTime();
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("word") << "night" << QTime();
}

void TestQuietHours::parseTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(QuietHours::parseTime(text), time);
    // Reads the written form back: "7:05" gives the time 07:05, and timeText of that must parse to
    // the same time. Only times are compared, so the layout of the text is not fixed here.
    if (time.isValid())
        QCOMPARE(QuietHours::parseTime(QuietHours::timeText(time)), time);
}

void TestQuietHours::fromConfig_data()
{
    QTest::addColumn<QString>("start"); // "-" leaves the key out
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("set");
    QTest::newRow("both keys") << "22:00"
                               << "7:00" << true;
    QTest::newRow("no keys") << "-"
                             << "-" << false;
    QTest::newRow("start only") << "22:00"
                                << "-" << false;
    QTest::newRow("end only") << "-"
                              << "07:00" << false;
    QTest::newRow("emptied") << ""
                             << "" << false;
    // One bad time unsets the whole window; the good 22:00 is not kept with some other end.
    QTest::newRow("one not a time") << "22:00"
                                    << "7点" << false;
}

void TestQuietHours::fromConfig()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, set);
    QTemporaryDir dir;
    const ConfigFile config(dir.filePath(QStringLiteral("install.ini")));
    // The defaults go in first so that the row's keys are written over them. With both keys left
    // out, the row also shows that the defaults alone set no window.
    QVERIFY(config.writeDefaults());
    if (start != u"-")
        config.write(key::QuietStart, start);
    if (end != u"-")
        config.write(key::QuietEnd, end);
    const QuietHours q = QuietHours::fromConfig(config);
    QCOMPARE(q.isSet(), set);
    // 23:00 lies between 22:00 and 07:00, so one expected value serves both checks. A new row with
    // set true has to use these same times, which the comparisons below also expect.
    QCOMPARE(q.contains(QTime(23, 0)), set);
    if (set) {
        QCOMPARE(q.start(), QTime(22, 0));
        QCOMPARE(q.end(), QTime(7, 0));
    }
}

QTEST_APPLESS_MAIN(TestQuietHours)
#include "tst_core_quiethours.moc"
