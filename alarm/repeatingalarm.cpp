/*
 * Reads, writes and evaluates alarms that repeat by a rule. RepeatRule::parse turns the text of a
 * repeat into a kind with its data, ringsOn answers for a single day, and RepeatingAlarm::nextRing
 * walks the days until one fits. Each alarm lives in the config as five values under numbered
 * keys, and it counts as present when its time can be read. The load, store and remove functions
 * all rely on that rule, which is why the time has a fixed place in their order of writes.
 */
#include "alarm/repeatingalarm.h"

#include "calendar/lunarcalendar.h"
#include "calendar/officialholidays.h"
#include "core/configfile.h"
#include "core/quiethours.h"

#include <QRegularExpression>
#include <QStringList>

namespace hv {

namespace {

// Long enough for a lunar date to come round in a year with a leap month (up to 385 days).
constexpr int SearchDays = 400;

// For example, keyOf(3, u"时间") gives 闹钟3时间.
QString keyOf(int number, const char16_t *part)
{
    return QStringLiteral("闹钟") + QString::number(number) + QString::fromUtf16(part);
}

// Indexed by dayOfWeek() - 1, from Monday as 一 to Sunday as 日.
const QString weekdayDigits = QStringLiteral("一二三四五六日");

} // namespace

// An empty text means every day, so an alarm stored without a repeat still rings. Whatever fits no
// form comes back as a default rule, which callers test with isValid().
RepeatRule RepeatRule::parse(const QString &raw)
{
    const QString text = raw.trimmed();
    RepeatRule r;
    if (text.isEmpty() || text == u"每天") {
        r.kind = EveryDay;
        return r;
    }
    if (text == u"工作日") {
        r.kind = Workdays;
        return r;
    }
    if (text == u"休息日") {
        r.kind = RestDays;
        return r;
    }
    if (text.startsWith(u'周')) {
        // Typed by hand: the full-width comma of a Chinese keyboard counts too.
        const QStringList parts = text.mid(1).split(QRegularExpression(QStringLiteral("[,，]")));
        // One bit per weekday, with bit 0 unused: 周1,3 gives 2 + 8 = 10, and a repeated day
        // changes nothing. One bad part rejects the whole rule, including the empty part left by a
        // trailing comma.
        int bits = 0;
        for (const QString &p : parts) {
            bool ok = false;
            const int d = p.trimmed().toInt(&ok);
            if (!ok || d < 1 || d > 7)
                return {};
            bits |= 1 << d;
        }
        r.kind = Weekdays;
        r.weekdays = bits;
        return r;
    }
    static const QRegularExpression lunar(QStringLiteral("^农历(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = lunar.match(text); m.hasMatch()) {
        const int month = m.captured(1).toInt(), day = m.captured(2).toInt();
        // Day 30 is accepted for all months, because a lunar month's length differs from year to
        // year; ringsOn settles it for the year at hand.
        if (month < 1 || month > 12 || day < 1 || day > 30)
            return {};
        r.kind = Lunar;
        r.lunarMonth = month;
        r.lunarDay = day;
        return r;
    }
    static const QRegularExpression once(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (once.match(text).hasMatch()) {
        // The pattern checks the shape, this the calendar: 2024-02-30 matches but gives an invalid
        // date, so the kind is never set to Once.
        r.date = QDate::fromString(text, Qt::ISODate);
        if (r.date.isValid())
            r.kind = Once;
        return r;
    }
    return {};
}

// The stored spelling, which parse reads back to the same rule. Weekdays come out in ascending
// order, however they were typed.
QString RepeatRule::text() const
{
    switch (kind) {
    case EveryDay:
        return QStringLiteral("每天");
    case Workdays:
        return QStringLiteral("工作日");
    case RestDays:
        return QStringLiteral("休息日");
    case Weekdays: {
        QStringList days;
        for (int d = 1; d <= 7; ++d)
            if (weekdays & (1 << d))
                days << QString::number(d);
        return u'周' + days.join(u',');
    }
    case Lunar:
        return QStringLiteral("农历%1-%2").arg(lunarMonth).arg(lunarDay);
    case Once:
        return date.toString(Qt::ISODate);
    case Invalid:
        break;
    }
    return {};
}

QString RepeatRule::description() const
{
    switch (kind) {
    case Weekdays: {
        QString days;
        for (int d = 1; d <= 7; ++d)
            if (weekdays & (1 << d))
                days += (days.isEmpty() ? QString() : QStringLiteral("、")) + weekdayDigits[d - 1];
        return u'周' + days;
    }
    case Lunar:
        return QStringLiteral("农历%1月%2日").arg(lunarMonth).arg(lunarDay);
    case Once:
        return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    case Invalid:
        return QStringLiteral("格式有误");
    // The three fixed words are already readable, so they double as their own description.
    default:
        return text();
    }
}

// The holiday table overrides the weekday: a Saturday marked Workday is a working day, and a
// Wednesday marked DayOff is not. Unmarked days, and years outside the table, count Monday to
// Friday as working days.
bool isWorkday(const QDate &day)
{
    const HolidayTable &table = officialHolidays();
    if (!table.isEmpty() && day.year() >= table.firstYear() && day.year() <= table.lastYear()) {
        switch (table.markOf(day).kind) {
        case DayMark::DayOff:
            return false;
        case DayMark::Workday:
            return true;
        case DayMark::None:
            break;
        }
    }
    return day.dayOfWeek() <= 5;
}

bool RepeatRule::ringsOn(const QDate &day) const
{
    if (!day.isValid())
        return false;
    switch (kind) {
    case EveryDay:
        return true;
    case Workdays:
        return isWorkday(day);
    case RestDays:
        return !isWorkday(day);
    case Weekdays:
        return weekdays & (1 << day.dayOfWeek());
    case Lunar: {
        LunarDate l;
        // Leap months are passed over, so a month that occurs twice in a lunar year does not ring
        // twice.
        if (!LunarCalendar::toLunar(day, l) || l.leap || l.month != lunarMonth)
            return false;
        // Shortens the day to the month's length: a rule for 12-30 rings on day 29 when that month
        // has 29 days, since min(30, 29) is 29.
        return l.day == std::min(lunarDay, LunarCalendar::lunarMonthDays(l.year, l.month, false));
    }
    case Once:
        return day == date;
    case Invalid:
        break;
    }
    return false;
}

// Returns the first ring strictly later than after, or an invalid value for an alarm that is off,
// has a bad time or rule, or finds no day within the search.
QDateTime RepeatingAlarm::nextRing(const QDateTime &after) const
{
    const RepeatRule r = rule();
    if (!on || !time.isValid() || !r.isValid() || !after.isValid())
        return {};
    const QDate first = after.date();
    // Starts with the day of after itself, as its ring may still lie ahead.
    for (int i = 0; i <= SearchDays; ++i) {
        const QDate day = first.addDays(i);
        if (!r.ringsOn(day))
            continue;
        const QDateTime moment(day, time);
        // Equality does not count: a daily 07:00 alarm asked at exactly 07:00:00 gives tomorrow.
        // AlarmClock depends on this to step past a ring it has just taken.
        if (moment > after)
            return moment;
        if (r.kind == RepeatRule::Once)
            break;
    }
    return {};
}

QString RepeatingAlarm::shownText() const
{
    return message.isEmpty() ? QStringLiteral("闹钟 ") + QuietHours::timeText(time) : message;
}

// The result is in ascending order of number, with gaps where a number has no readable time.
QList<RepeatingAlarm> loadRepeatingAlarms(const ConfigFile &config)
{
    QList<RepeatingAlarm> out;
    for (int n = RepeatingAlarm::First; n <= RepeatingAlarm::Last; ++n) {
        const QTime t = QuietHours::parseTime(config.textOf(keyOf(n, u"时间")).trimmed());
        if (!t.isValid())
            continue;
        RepeatingAlarm a;
        a.number = n;
        a.time = t;
        a.repeat = config.textOf(keyOf(n, u"重复")).trimmed();
        a.sound = config.textOf(keyOf(n, u"铃声")).trimmed();
        // A line break is held in the config as "#?"; storeRepeatingAlarm makes the opposite
        // change.
        a.message = config.textOf(keyOf(n, u"提示")).replace(QStringLiteral("#?"), QStringLiteral("\n"));
        // Anything other than 关 counts as on, a missing value included.
        a.on = config.textOf(keyOf(n, u"开启")).trimmed() != u"关";
        out.append(a);
    }
    return out;
}

bool storeRepeatingAlarm(const ConfigFile &config, const RepeatingAlarm &a)
{
    if (a.number < RepeatingAlarm::First || a.number > RepeatingAlarm::Last)
        return false;
    QString message = a.message;
    // The pair \r\n goes first; replacing \n alone would leave a stray \r before each mark.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("#?")).replace(u'\n', QStringLiteral("#?"));
    // The time last: the alarm exists from then on, so a write that fails before leaves no new
    // alarm ringing by a repeat it was not given.
    return config.writeText(keyOf(a.number, u"重复"), a.repeat) &&
           config.writeText(keyOf(a.number, u"铃声"), a.sound) && config.writeText(keyOf(a.number, u"提示"), message) &&
           config.writeText(keyOf(a.number, u"开启"), a.on ? QStringLiteral("开") : QStringLiteral("关")) &&
           config.writeText(keyOf(a.number, u"时间"), QuietHours::timeText(a.time));
}

bool removeRepeatingAlarm(const ConfigFile &config, int number)
{
    bool ok = true;
    // The time goes first, so the number stops counting as an alarm even if a later write fails.
    // Parts that are already empty are not written, and one failure does not keep the others from
    // being cleared.
    for (const char16_t *part : {u"时间", u"重复", u"铃声", u"提示", u"开启"})
        if (!config.textOf(keyOf(number, part)).isEmpty())
            ok = config.writeText(keyOf(number, part), QString()) && ok;
    return ok;
}

// Gives the lowest gap, so a deleted number is used again: with 2, 3 and 5 taken, the answer is 4.
// The result 0 means all are in use.
int freeAlarmNumber(const QList<RepeatingAlarm> &alarms)
{
    for (int n = RepeatingAlarm::First; n <= RepeatingAlarm::Last; ++n)
        if (std::none_of(alarms.begin(), alarms.end(), [n](const RepeatingAlarm &a) { return a.number == n; }))
            return n;
    return 0;
}

NextRing nextRingOf(const QList<RepeatingAlarm> &alarms, const QDateTime &after)
{
    NextRing best;
    for (const RepeatingAlarm &a : alarms) {
        const QDateTime t = a.nextRing(after);
        // The strict comparison keeps the earlier entry on a tie, which is the lower number in a
        // list from loadRepeatingAlarms. With nothing due, best.at stays invalid.
        if (t.isValid() && (!best.at.isValid() || t < best.at)) {
            best.at = t;
            best.number = a.number;
        }
    }
    return best;
}

QString nextAlarmText(const QDateTime &next, bool withWeekday)
{
    if (!next.isValid())
        return QStringLiteral("下次闹钟：无");
    const QDate d = next.date();
    // Without the weekday this is empty and its place in the text closes up, as in "下次闹钟：3月1日
    // 07:30".
    const QString weekday = withWeekday ? QStringLiteral("(周%1)").arg(weekdayDigits[d.dayOfWeek() - 1]) : QString();
    return QStringLiteral("下次闹钟：%1月%2日%3 %4")
        .arg(d.month())
        .arg(d.day())
        .arg(weekday, QuietHours::timeText(next.time()));
}

} // namespace hv
