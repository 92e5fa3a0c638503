#pragma once
// The numbered alarms 2 to 9, kept beside the single alarm in section "设置" as
// "闹钟N时间" (HH:MM), "闹钟N重复", "闹钟N铃声", "闹钟N提示" ("#?" breaks lines) and
// "闹钟N开启" (开 | 关). An alarm exists while its time key holds a time.
//
// Repeat forms: 每天; 工作日 (the official 休/班 calendar, Monday to Friday in years it does
// not cover); 休息日 (the other days); 周1,3,5 (ISO weekdays, 1 = Monday); 农历M-D (every lunar
// year); YYYY-MM-DD (once). A lunar alarm rings in the ordinary month M only, never in a leap
// month of the same number, as birthdays and festivals are kept; a day past the month's end (30
// in a 29-day month) rings on its last day, so 农历12-30 is always New Year's Eve. An empty
// repeat is 每天; a repeat in no known form never rings.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace hv {

class ConfigFile;

struct RepeatRule {
    enum Kind { Invalid, EveryDay, Workdays, RestDays, Weekdays, Lunar, Once };
    Kind kind = Invalid;
    int weekdays = 0; // bit n for ISO weekday n
    int lunarMonth = 0;
    int lunarDay = 0;
    QDate date;

    static RepeatRule parse(const QString &text);
    // The stored form; "" for an invalid rule.
    QString text() const;
    // What the alarm window shows: "工作日", "周一、三、五", "农历腊月初八", "2024年3月1日".
    QString description() const;
    bool ringsOn(const QDate &day) const;
    bool isValid() const { return kind != Invalid; }
    bool operator==(const RepeatRule &) const = default;
};

// Whether a day is worked by the official calendar.
bool isWorkday(const QDate &day);

struct RepeatingAlarm {
    static constexpr int First = 2;
    static constexpr int Last = 9;

    int number = 0;
    QTime time;      // whole minutes; invalid: no alarm
    QString repeat;  // as stored
    QString sound;   // a file, or empty for the cuckoo and the spoken time
    QString message; // line breaks as "\n"
    bool on = true;

    RepeatRule rule() const { return RepeatRule::parse(repeat); }
    // The first moment this alarm rings strictly after `after`; invalid when it never does
    // within the next 400 days (switched off, rule invalid, a date gone by).
    QDateTime nextRing(const QDateTime &after) const;
    // The box's and the notification's text: the message, or the time when there is none.
    QString shownText() const;
};

// Every alarm 2..9 whose time key holds a time, by number.
QList<RepeatingAlarm> loadRepeatingAlarms(const ConfigFile &config);
// Writes the five keys of alarm `a.number`.
bool storeRepeatingAlarm(const ConfigFile &config, const RepeatingAlarm &a);
// Empties the five keys, which leaves no alarm.
bool removeRepeatingAlarm(const ConfigFile &config, int number);
// The lowest free number, 0 when all eight are taken.
int freeAlarmNumber(const QList<RepeatingAlarm> &alarms);

// The earliest ring of all alarms strictly after `after`, and which alarm it is.
struct NextRing {
    QDateTime at;
    int number = 0;
};
NextRing nextRingOf(const QList<RepeatingAlarm> &alarms, const QDateTime &after);
// "下次闹钟：3月1日(周五) 07:30" ("下次闹钟：3月1日 07:30" short), or "下次闹钟：无" for an invalid moment.
QString nextAlarmText(const QDateTime &next, bool withWeekday = true);

} // namespace hv
