#include "calendar/calendarlayout.h"
#include "calendar/officialholidays.h"

#include <QTest>

using namespace hv;
namespace colour = hv::calendarcolour;

class TestCalendarLayout : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void dayNumbers_data();
    void dayNumbers();
    void lowerLines_data();
    void lowerLines();
    void todayAloneIsYellow();
    void yearNumberAndFonts();
    void header_data();
    void header();
    void outOfRange_data();
    void outOfRange();
    void marks_data();
    void marks();
    void marksKeepClearOfOtherTexts();
};

namespace {

// Items come as the year number, then per day its number, its lower line and maybe a mark; day
// numbers are the only 18-point items.
qsizetype numberIndex(const CalendarPage &p, int day)
{
    int seen = 0;
    for (qsizetype i = 1; i < p.items.size(); ++i)
        if (p.items[i].points == 18 && ++seen == day)
            return i;
    return -1;
}
const CalendarDrawItem &numberOf(const CalendarPage &p, int day)
{
    return p.items.at(numberIndex(p, day));
}
const CalendarDrawItem &lowerOf(const CalendarPage &p, int day)
{
    return p.items.at(numberIndex(p, day) + 1);
}
// The day's mark, or nullptr.
const CalendarDrawItem *markOf(const CalendarPage &p, int day)
{
    const qsizetype i = numberIndex(p, day) + 2;
    if (i >= p.items.size() || p.items[i].points != markPoints)
        return nullptr;
    return &p.items[i];
}

// A rough box of an item: digits of the 18-point Arial about 14 pixels wide and 27 high,
// Chinese characters as wide as high. Wide enough to catch a mark placed on a neighbour.
QRect boxOf(const CalendarDrawItem &item)
{
    const int px = qRound(item.points * 96 / 72.0);
    int w = 0;
    for (QChar c : item.text)
        w += c.unicode() < 0x80 ? (item.points == 18 ? 14 : px / 2) : px;
    return QRect(item.pos, QSize(w, item.points == 18 ? 27 : px + 2));
}

const QDate noToday;

} // namespace

void TestCalendarLayout::rows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QPoint>("lastDayNumber");
    QTest::addColumn<int>("marks");

    // 1 Aug 2020 is a Saturday: 31 days reach into a sixth row, the 31st sits on a Monday.
    QTest::newRow("Saturday start, 31 days") << 2020 << 8 << 6 << 45 << QPoint(102 - 23, 5 * 45) << 0;
    // 1 Feb 2015 is a Sunday and 2015 is no leap year: exactly four rows.
    QTest::newRow("February from Sunday, 28 days")
        << 2015 << 2 << 4 << 67 << QPoint(422 - 23, 3 * 67) << 9; // 15 班, 18-24 休, 28 班
    QTest::newRow("Sunday start, 31 days") << 2020 << 3 << 5 << 54 << QPoint(166 - 23, 4 * 54) << 0;
    // 29 days from a Saturday: 6 + 29 = 35 fills five rows with nothing left over.
    QTest::newRow("leap February from Saturday")
        << 2020 << 2 << 5 << 54 << QPoint(422 - 23, 4 * 54) << 2; // the extended Spring Festival
}

void TestCalendarLayout::rows()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, rows);
    QFETCH(int, rowHeight);
    QFETCH(QPoint, lastDayNumber);
    QFETCH(int, marks);

    const CalendarPage p = layoutCalendar(year, month, noToday);
    QCOMPARE(p.outcome, CalendarPage::Drawn);
    QCOMPARE(p.rows, rows);
    QCOMPARE(p.rowHeight, rowHeight);
    const int n = QDate(year, month, 1).daysInMonth();
    QCOMPARE(p.items.size(), 1 + 2 * n + marks);
    QCOMPARE(numberOf(p, n).text, QString::number(n));
    QCOMPARE(numberOf(p, n).pos, lastDayNumber);
}

void TestCalendarLayout::dayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("colour");

    // Column centres 38 + 64 c; one digit starts 18 left of it, two digits 23.
    QTest::newRow("1 on a Saturday") << QDate(2020, 8, 1) << QPoint(422 - 18, 0) << colour::red;
    QTest::newRow("2 on a Sunday, next row") << QDate(2020, 8, 2) << QPoint(38 - 18, 45) << colour::red;
    QTest::newRow("9 on a Sunday") << QDate(2020, 8, 9) << QPoint(38 - 18, 90) << colour::red;
    QTest::newRow("10 on a Monday") << QDate(2020, 8, 10) << QPoint(102 - 23, 90) << colour::black;
    QTest::newRow("13 on a Thursday") << QDate(2020, 8, 13) << QPoint(294 - 23, 90) << colour::black;
    QTest::newRow("28 on a Saturday, four rows") << QDate(2015, 2, 28) << QPoint(422 - 23, 201) << colour::red;
    QTest::newRow("5 on a Thursday, five rows") << QDate(2020, 3, 5) << QPoint(294 - 18, 0) << colour::black;
}

void TestCalendarLayout::dayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(QPoint, pos);
    QFETCH(int, colour);

    const CalendarPage page = layoutCalendar(date.year(), date.month(), noToday);
    const CalendarDrawItem &item = numberOf(page, date.day());
    QCOMPARE(item.text, QString::number(date.day()));
    QCOMPARE(item.pos, pos);
    QCOMPARE(item.colour, colour);
}

void TestCalendarLayout::lowerLines_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("colour");

    // Lunar days from the shared reference data.
    QTest::newRow("十一月大: 8 bytes, 4.5 each")
        << QDate(2019, 11, 26) << "十一月大" << QPoint(166 - 36, 216 + 28) << colour::monthStart;
    QTest::newRow("闰四月小") << QDate(2020, 5, 23) << "闰四月小" << QPoint(422 - 36, 135 + 28) << colour::monthStart;
    QTest::newRow("七月小: 6 bytes") << QDate(2020, 8, 19) << "七月小" << QPoint(230 - 27, 135 + 28)
                                     << colour::monthStart;
    // 惊蛰 and the 5 March memorial day meet: the term wins.
    QTest::newRow("term before festival") << QDate(2020, 3, 5) << "惊蛰" << QPoint(294 - 23, 28) << colour::term;
    // 国庆节 and 中秋节 on the same day: the Gregorian row comes first. 7 bytes with the digit.
    QTest::newRow("Gregorian festival") << QDate(2020, 10, 1) << "国庆节" << QPoint(294 - 28, 28) << colour::term;
    QTest::newRow("lunar festival") << QDate(2021, 9, 21) << "中秋节" << QPoint(166 - 28, 162 + 28) << colour::term;
    QTest::newRow("category 1 festival, 5 bytes")
        << QDate(2021, 1, 1) << "元旦" << QPoint(358 - 20, 28) << colour::term;
    QTest::newRow("初二") << QDate(2020, 8, 20) << "初二" << QPoint(294 - 23, 135 + 28) << colour::grey;
    QTest::newRow("十一") << QDate(2020, 8, 29) << "十一" << QPoint(422 - 23, 180 + 28) << colour::grey;
    QTest::newRow("festival on the first day") << QDate(2020, 8, 1) << "建军节" << QPoint(422 - 28, 28) << colour::term;
    QTest::newRow("二十 one further left") << QDate(2020, 8, 9) << "二十" << QPoint(38 - 24, 90 + 28) << colour::grey;
    QTest::newRow("廿一") << QDate(2020, 8, 10) << "廿一" << QPoint(102 - 24, 90 + 28) << colour::grey;
    QTest::newRow("三十") << QDate(2020, 5, 22) << "三十" << QPoint(358 - 24, 135 + 28) << colour::grey;
}

void TestCalendarLayout::lowerLines()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(QPoint, pos);
    QFETCH(int, colour);

    const CalendarPage page = layoutCalendar(date.year(), date.month(), noToday);
    const CalendarDrawItem &item = lowerOf(page, date.day());
    QCOMPARE(item.text, text);
    QCOMPARE(item.pos, pos);
    QCOMPARE(item.colour, colour);
    QCOMPARE(item.background, colour::none);
}

void TestCalendarLayout::todayAloneIsYellow()
{
    const QDate today(2020, 8, 12);
    const CalendarPage p = layoutCalendar(2020, 8, today);
    for (int d = 1; d <= 31; ++d) {
        QCOMPARE(numberOf(p, d).background, d == 12 ? colour::yellow : colour::none);
        QCOMPARE(lowerOf(p, d).background, colour::none);
    }
    QCOMPARE(p.items.first().background, colour::none);

    // The same day of another month or year is not today.
    for (const auto &[y, m] : {std::pair{2020, 9}, std::pair{2021, 8}}) {
        const CalendarPage other = layoutCalendar(y, m, today);
        for (const CalendarDrawItem &item : other.items)
            if (item.points != markPoints) // 休/班 have their own ground
                QCOMPARE(item.background, colour::none);
    }
}

void TestCalendarLayout::yearNumberAndFonts()
{
    const CalendarPage p = layoutCalendar(2020, 8, noToday);
    // White on the white canvas, as the original draws it.
    QCOMPARE(p.items.first(), (CalendarDrawItem{"2020", {1, 0}, "Arial", 25, true, colour::white, colour::none}));
    for (int d = 1; d <= 31; ++d) {
        QCOMPARE(numberOf(p, d).family, QStringLiteral("Arial"));
        QCOMPARE(numberOf(p, d).points, 18);
        QVERIFY(!numberOf(p, d).bold);
        QCOMPARE(lowerOf(p, d).family, QStringLiteral("宋体"));
        QCOMPARE(lowerOf(p, d).points, 10);
        QVERIFY(!lowerOf(p, d).bold);
    }
}

void TestCalendarLayout::header_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("header");

    // 1 Jan 2020 still lies in lunar 2019; 1 Feb 2020 after the new year of 25 Jan.
    QTest::newRow("month begins before the new year") << 2020 << 1 << " 己亥年(猪)";
    QTest::newRow("month begins after the new year") << 2020 << 2 << " 庚子年(鼠)";
    // The new year of 2021 falls on 12 Feb: all of February begins in 庚子.
    QTest::newRow("new year inside the month") << 2021 << 2 << " 庚子年(鼠)";
    QTest::newRow("first year shown") << 1902 << 1 << " 辛丑年(牛)";
    QTest::newRow("last month shown") << 2047 << 12 << " 丁卯年(兔)";
}

void TestCalendarLayout::header()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, header);
    QCOMPARE(layoutCalendar(year, month, noToday).header, header);
}

void TestCalendarLayout::outOfRange_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("outcome");

    QTest::newRow("1901") << 1901 << 5 << int(CalendarPage::YearOutOfRange);
    QTest::newRow("2048") << 2048 << 5 << int(CalendarPage::YearOutOfRange);
    QTest::newRow("year checked before month") << 0 << 0 << int(CalendarPage::YearOutOfRange);
    QTest::newRow("month 0") << 2020 << 0 << int(CalendarPage::MonthOutOfRange);
    QTest::newRow("month 13") << 2020 << 13 << int(CalendarPage::MonthOutOfRange);
    QTest::newRow("1902-01") << 1902 << 1 << int(CalendarPage::Drawn);
    QTest::newRow("2047-12") << 2047 << 12 << int(CalendarPage::Drawn);
}

void TestCalendarLayout::outOfRange()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, outcome);

    const CalendarPage p = layoutCalendar(year, month, noToday);
    QCOMPARE(int(p.outcome), outcome);
    switch (p.outcome) {
    case CalendarPage::YearOutOfRange:
        QCOMPARE(p.header, QStringLiteral("※※ 年份应在1902-2047之间 ※※"));
        QVERIFY(p.items.isEmpty());
        break;
    case CalendarPage::MonthOutOfRange:
        QCOMPARE(p.header, QStringLiteral("※※ 月份数应在 1-12 之间　※※"));
        QVERIFY(p.items.isEmpty());
        break;
    case CalendarPage::Drawn:
        QVERIFY(!p.items.isEmpty());
        break;
    }
}

void TestCalendarLayout::marks_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected"); // day:mark, in order

    QTest::newRow("2020-01") << 2020 << 1 << "1休 19班 24休 25休 26休 27休 28休 29休 30休 31休";
    QTest::newRow("2020-02, the extension") << 2020 << 2 << "1休 2休";
    QTest::newRow("2024-02") << 2024 << 2 << "4班 10休 11休 12休 13休 14休 15休 16休 17休 18班";
    QTest::newRow("2025-01") << 2025 << 1 << "1休 26班 28休 29休 30休 31休";
    QTest::newRow("2025-02") << 2025 << 2 << "1休 2休 3休 4休 8班";
    QTest::newRow("month without holidays") << 2024 << 3 << "";
    QTest::newRow("year without data") << 2040 << 10 << "";
    QTest::newRow("year before the data") << 2003 << 1 << "";
}

void TestCalendarLayout::marks()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, expected);

    const CalendarPage p = layoutCalendar(year, month, noToday);
    QStringList seen;
    for (int d = 1; d <= QDate(year, month, 1).daysInMonth(); ++d) {
        const CalendarDrawItem *mark = markOf(p, d);
        if (!mark)
            continue;
        seen << QString::number(d) + mark->text;
        const CalendarDrawItem &number = numberOf(p, d);
        // Top right of the cell, level with the day number, white on its ground.
        QCOMPARE(mark->pos.y(), number.pos.y() + markOffsetY);
        QCOMPARE(mark->family, QStringLiteral("微软雅黑"));
        QCOMPARE(mark->colour, colour::white);
        QCOMPARE(mark->background, mark->text == u"休" ? colour::dayOffGround : colour::workdayGround);
    }
    QCOMPARE(seen.join(u' '), expected);
}

void TestCalendarLayout::marksKeepClearOfOtherTexts()
{
    // Every month that has marks: each stays inside the canvas and its own cell and covers no
    // day number or lower line.
    const QRect canvas(0, 0, 440, 270);
    int checked = 0;
    for (int year = officialHolidays().firstYear(); year <= officialHolidays().lastYear(); ++year) {
        for (int month = 1; month <= 12; ++month) {
            const CalendarPage p = layoutCalendar(year, month, noToday);
            for (qsizetype i = 0; i < p.items.size(); ++i) {
                if (p.items[i].points != markPoints)
                    continue;
                const QRect mark = boxOf(p.items[i]);
                const QByteArray where = QStringLiteral("%1-%2 item %3").arg(year).arg(month).arg(i).toUtf8();
                QVERIFY2(canvas.contains(mark), where.constData());
                QVERIFY2(mark.bottom() < p.items[i].pos.y() - markOffsetY + p.rowHeight, where.constData());
                for (qsizetype j = 1; j < p.items.size(); ++j)
                    if (j != i)
                        QVERIFY2(!mark.intersects(boxOf(p.items[j])), where.constData());
                ++checked;
            }
        }
    }
    QVERIFY(checked > 700);
}

QTEST_APPLESS_MAIN(TestCalendarLayout)
#include "tst_calendar_layout.moc"
