#pragma once
// The date-time text of the alarm and shutdown moments, compared byte for byte by the watcher.
#include <QDateTime>
#include <QString>

namespace hv {

// "2020年4月6日12时5分30秒"; trailing zero parts of the time are dropped ("12时5分", "12时"),
// and at midnight exactly the time is left out.
QString momentText(const QDateTime &t);

} // namespace hv
