#pragma once
// The weather line of the clock face: the request for a station, reading the service's page and
// composing the text. Pure functions; WeatherService runs them.
#include <QByteArray>
#include <QString>

namespace hv {

class Clock;

struct WeatherValues {
    QString pageText;
    QString nowWeather, nowTemp, nowWind;
    QString todayName, todayFd, todayFc;
    QString tomorrowName, tomorrowFd, tomorrowFc;
};

inline const QString kDefaultWeatherService = QStringLiteral("http://d1.weather.com.cn");

// The 34 rows "10暴雨" .. "09大雨", each a two-digit code and its name, separated by CR LF.
const QString &weatherNames();
// The name of a two-digit weather code ("01" -> "多云"); unknown or empty codes give "".
QString weatherName(const QString &code);
// Seconds since 1970-01-01 08:00:00 local time, then the milliseconds in three digits, padded
// on the right with "0" to at least 13 characters.
QString requestStamp(const Clock &clock);
// base + "/weather_index/" + code + ".html?_=" + stamp
QString weatherUrl(const QString &base, const QString &code, const QString &stamp);
// Steps after the request: the body as UTF-8 text, the two objects cut out and read.
WeatherValues readWeatherPage(const QByteArray &body);
// "广州 现在:多云\25℃\3级风 今日:多云\20℃-28℃ 明日:阵雨\21℃-27℃"
QString composeWeatherLine(const QString &city, const WeatherValues &values);
// What the element shows for a configured city that has no station.
QString unknownCityLine(const QString &city);

} // namespace hv
