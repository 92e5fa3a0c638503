/*
 * Loads two tab-separated tables of lunar months and solar terms and indexes them by day for other
 * tests to look up. load() reads both files through readTsv(), spreads each month over its single
 * days and notes the first spring term of each year. Any failure ends up in error, which a test
 * has to check before it relies on the tables.
 */
#pragma once
// The published month and term tables (tests/calendar/data), read independently of the
// calendar's own table, so the tests compare two sources.
#include <QDate>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTest>

namespace hv::test {

struct ReferenceMonth {
    int year, month;
    bool leap;
    QDate firstDay;
    int days;
};

// Year 0 marks a day outside the tables, since QHash::value() returns a default object for a
// missing key.
struct ReferenceDay {
    int year = 0, month = 0, day = 0;
    bool leap = false;
    int monthDays = 0;
};

struct LunarReference {
    QList<ReferenceMonth> months;
    QList<QPair<QDate, QString>> terms;
    QHash<qint64, ReferenceDay> dayOf; // by Julian day
    QHash<qint64, QString> termOn;     // by Julian day
    QHash<int, QDate> springBegins;    // 立春 by Gregorian year
    QString error;

    static QList<QStringList> readTsv(const QString &path, const QString &header, QString &error)
    {
        QList<QStringList> rows;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(path);
            return rows;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // value(0) gives an empty string for an empty file, which is then reported as a wrong
        // header.
        if (lines.value(0) != header)
            error = QStringLiteral("%1: unexpected header").arg(path);
        for (qsizetype i = 1; i < lines.size(); ++i)
            rows.append(lines[i].split(u'\t'));
        return rows;
    }

    bool load()
    {
        const QString monthsPath = QFINDTESTDATA("data/lunar-months.tsv");
        const QString termsPath = QFINDTESTDATA("data/solar-terms.tsv");
        for (const QStringList &r :
             readTsv(monthsPath, QStringLiteral("lunar_year\tmonth\tleap\tfirst_day\tdays"), error)) {
            const ReferenceMonth m{r[0].toInt(), r[1].toInt(), r[2] == u"1", QDate::fromString(r[3], Qt::ISODate),
                                   r[4].toInt()};
            months.append(m);
            // A month starting on 2020-01-25 files its 15th, d = 14, under 2020-02-08. The braces
            // fill ReferenceDay in field order, so the two must change together.
            for (int d = 0; d < m.days; ++d)
                dayOf.insert(m.firstDay.toJulianDay() + d, {m.year, m.month, d + 1, m.leap, m.days});
        }
        for (const QStringList &r : readTsv(termsPath, QStringLiteral("date\tterm"), error)) {
            const QDate d = QDate::fromString(r[0], Qt::ISODate);
            terms.append({d, r[1]});
            termOn.insert(d.toJulianDay(), r[1]);
            if (r[1] == u"立春")
                springBegins.insert(d.year(), d);
        }
        if (error.isEmpty() && (months.size() != 1844 || terms.size() != 3576))
            error = QStringLiteral("reference tables are incomplete");
        return error.isEmpty();
    }
};

// Loaded once per test program.
inline const LunarReference &lunarReference()
{
    // The result of load() is not passed on; callers see a failure through ref.error.
    static const LunarReference ref = [] {
        LunarReference r;
        r.load();
        return r;
    }();
    return ref;
}

} // namespace hv::test
