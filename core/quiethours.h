#pragma once
// Quiet hours: a daily window in which the full-hour announcement and the half-hour speech stay
// silent. Kept as "免打扰开始" and "免打扰结束" (HH:MM); without both keys there is no window.
#include <QString>
#include <QTime>

namespace hv {

class ConfigFile;

class QuietHours {
public:
    QuietHours() = default;
    // Whole minutes; the window runs from start up to, not including, end and crosses midnight
    // when end is earlier than start. Equal times make no window.
    QuietHours(QTime start, QTime end);

    // From the two keys: no window when either is empty or not a time.
    static QuietHours fromConfig(const ConfigFile &config);
    // "7:05", "07:05" and "23:59" read; anything else gives an invalid time.
    static QTime parseTime(const QString &text);
    // "07:05": what the keys hold.
    static QString timeText(QTime t);

    bool isSet() const { return m_start.isValid() && m_end.isValid() && m_start != m_end; }
    QTime start() const { return m_start; }
    QTime end() const { return m_end; }
    // Whether a moment of the day (seconds count) lies inside the window.
    bool contains(QTime t) const;

private:
    QTime m_start, m_end;
};

} // namespace hv
