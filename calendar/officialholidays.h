#pragma once
// The official days off (休) and the weekend days worked in exchange (班), as the State Council
// publishes them each year; read from the table in resources/holidays.txt.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

namespace hv {

struct DayMark {
    enum Kind { None, DayOff, Workday };
    Kind kind = None;
    QString holiday; // 春节, 国庆节, ...

    bool operator==(const DayMark &) const = default;
};

// 休 for a day off, 班 for a make-up workday, "" for an ordinary day.
QString dayMarkText(DayMark::Kind kind);

class HolidayTable {
public:
    // Lines "first<TAB>last<TAB>休|班<TAB>name"; '#' starts a comment. A line that does not
    // parse is skipped and counted, so a bad edit shows in the tests without losing the rest.
    static HolidayTable parse(const QByteArray &text);

    DayMark markOf(const QDate &date) const;
    bool isEmpty() const { return m_days.isEmpty(); }
    int firstYear() const { return m_firstYear; }
    int lastYear() const { return m_lastYear; }
    int badLines() const { return m_badLines; }

private:
    struct Entry {
        DayMark::Kind kind;
        int holiday; // index into m_names
    };
    QHash<qint64, Entry> m_days; // by Julian day
    QList<QString> m_names;
    int m_firstYear = 0;
    int m_lastYear = 0;
    int m_badLines = 0;
};

// The built-in table, read on first use.
const HolidayTable &officialHolidays();
// The mark of a day in the built-in table; None for years it does not cover.
DayMark officialDayMark(const QDate &date);

} // namespace hv
