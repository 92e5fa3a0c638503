#pragma once
// The text form of the alarm and shutdown moments: "2020年4月6日7时30分5秒", shortened from the
// right while the trailing parts are 0 ("2020年4月6日7时30分", "2020年4月6日7时", "2020年4月6日").
// Moments are stored, shown and compared in this form.
#include <QDateTime>
#include <QString>

namespace hv {

// Milliseconds are ignored.
QString dateTimeText(const QDateTime &t);

// The local moment a text names, only when the text is exactly what dateTimeText gives for it;
// any other spelling (leading zeros, "0秒" written out, full-width digits) gives an invalid value.
QDateTime momentOfText(const QString &text);

} // namespace hv
