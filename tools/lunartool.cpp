// horavox-lunar: prints what the calendar makes of a range of days, the double hours of a day, or
// the clock face's lunar line at a moment, for checking against published tables.
#include "calendar/festival.h"
#include "calendar/lunartext.h"
#include "calendar/officialholidays.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstdio>

using namespace hv;

namespace {

// Returns the exit code 2, so callers can report and leave in a single statement.
int usageError(const QString &why)
{
    const QString line = QStringLiteral("horavox-lunar: %1; usage: horavox-lunar FROM TO | --double-hours | "
                                        "--line \"YYYY-MM-DD HH:MM\" (dates YYYY-MM-DD)\n")
                             .arg(why);
    std::fputs(line.toUtf8().constData(), stderr);
    return 2;
}

// Gives an invalid date for text of the wrong form and also for impossible days: 2023-02-30 has
// the right form but is no date. Callers must check isValid().
QDate parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void put(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Appends to one text buffer and encodes it in large pieces: the whole table is 54,000 rows.
void appendNumber(QString &out, int n, int width = 1)
{
    // Twelve places hold the ten digits of the largest int. n must not be negative and width not
    // above 12.
    char16_t digits[12];
    int len = 0;
    // Digits come out last one first and are appended in reverse: 7 with width 2 is stored as 7, 0
    // and written as 07. The loop runs at least once, so 0 gives a digit too.
    do {
        digits[len++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0 || len < width);
    while (len > 0)
        out += QChar(digits[--len]);
}

// Writes a header and one tab-separated row per day, both ends included. Rows collect in one
// buffer that is written out whenever it grows large.
int dumpDays(const QDate &from, const QDate &to)
{
    QString out = QStringLiteral("date\tok\tlunar_year\tlunar_month\tlunar_day\tleap\tmonth_days\t"
                                 "p14\tp15\tp16\tp17\tp18\tfestival\tcell\tmark\n");
    out.reserve(1 << 20);
    LunarDateBox box;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        appendNumber(out, year, 4);
        out += u'-';
        appendNumber(out, month, 2);
        out += u'-';
        appendNumber(out, day, 2);
        const QString festival = festivalOf(d);
        LunarDate l;
        // Where the conversion fails, ok is 0 and the lunar columns stay empty; the festival and
        // the day mark are still written.
        if (LunarCalendar::toLunar(d, l)) {
            // The box must get the day before its properties are read below, as it is reused for
            // every row.
            box.setDate(d);
            out += u"\t1\t";
            appendNumber(out, l.year);
            out += u'\t';
            appendNumber(out, l.month);
            out += u'\t';
            appendNumber(out, l.day);
            out += l.leap ? u"\t1\t" : u"\t0\t";
            appendNumber(out, LunarCalendar::lunarMonthDays(l.year, l.month, l.leap));
            for (int p = 14; p <= 18; ++p) {
                out += u'\t';
                out += box.property(p);
            }
            out += u'\t';
            out += festival;
            out += u'\t';
            out += calendarCellLine(d).text;
        } else {
            // The tabs stand for the ten empty fields from lunar_year to p18, so the festival
            // stays in its own column.
            out += u"\t0\t\t\t\t\t\t\t\t\t\t\t";
            out += festival;
            out += u'\t';
        }
        out += u'\t';
        out += dayMarkText(officialDayMark(d).kind);
        out += u'\n';
        // Checked only after a complete row, so no character is split between two pieces. Half of
        // the reserved space is still free at this point, and resize(0) keeps the memory for the
        // next rows.
        if (out.size() > (1 << 19)) {
            put(out.toUtf8());
            out.resize(0);
        }
    }
    put(out.toUtf8());
    return 0;
}

// Writes 1,440 rows, one for each minute from 00:00 to 23:59, so every change of the text can be
// found to the minute.
int dumpDoubleHours()
{
    QByteArray out = "time\ttext\n";
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            out += QStringLiteral("%1:%2\t%3\n")
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(doubleHourText(h, m))
                       .toUtf8();
    put(out);
    return 0;
}

// The pattern checks only the outline; the values are checked afterwards. 24:00 matches it but is
// no valid QTime, and gets the same message as a malformed moment.
int printLine(const QString &moment)
{
    static const QRegularExpression form(QStringLiteral("^(\\S+) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(moment);
    if (!m.hasMatch())
        return usageError(QStringLiteral("bad moment \"%1\"").arg(moment));
    const QDate date = parseDate(m.captured(1));
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid() || !time.isValid())
        return usageError(QStringLiteral("bad moment \"%1\"").arg(moment));
    put((lunarLineText(QDateTime(date, time)) + u'\n').toUtf8());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.size() == 1 && args[0] == QLatin1String("--double-hours"))
        return dumpDoubleHours();
    if (args.size() == 2 && args[0] == QLatin1String("--line"))
        return printLine(args[1]);
    // A first argument with a leading dash is not tried as a date, so a mistyped option with one
    // value is reported as bad arguments and not as a bad date.
    if (args.size() == 2 && !args[0].startsWith(u'-')) {
        const QDate from = parseDate(args[0]);
        const QDate to = parseDate(args[1]);
        if (!from.isValid())
            return usageError(QStringLiteral("bad date \"%1\"").arg(args[0]));
        if (!to.isValid())
            return usageError(QStringLiteral("bad date \"%1\"").arg(args[1]));
        // Equal dates are accepted and give a single row.
        if (from > to)
            return usageError(QStringLiteral("FROM is after TO"));
        return dumpDays(from, to);
    }
    return usageError(args.isEmpty() ? QStringLiteral("no arguments") : QStringLiteral("bad arguments"));
}
