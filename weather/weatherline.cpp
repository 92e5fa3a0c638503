/*
 * Turns a station code into the address to request, and the answered page into one line of text.
 * readWeatherPage cuts two object literals out of the page, parses each in its own ScriptJson and
 * copies the fields into WeatherValues, which composeWeatherLine later joins with the city name.
 * Nothing is kept between calls except the code-to-name table, loaded on first use, so a page can
 * be read on WeatherService's worker thread.
 */
#include "weather/weatherline.h"

#include "core/platform/clock.h"
#include "weather/scriptjson.h"

#include <QFile>
#include <QStringList>

namespace hv {

namespace {

const QStringList &weatherNameRows()
{
    static const QStringList rows = weatherNames().split(QStringLiteral("\r\n"));
    return rows;
}

// The text between the first `start` and the first `end` after it, followed by `closer`, which
// puts back the braces the end marker cut off. A missing marker leaves only the closer, which
// then fails to parse.
QString cut(const QString &page, const QString &start, const QString &end, const QString &closer)
{
    const qsizetype s = page.indexOf(start);
    if (s < 0)
        return closer;
    const qsizetype from = s + start.size();
    const qsizetype e = page.indexOf(end, from);
    if (e < 0)
        return closer;
    // With var fc={"f":[{"fa":"01"}]} in the page, the cut is {"f":[{"fa":"01" and the closer }]}
    // makes it whole again.
    return page.mid(from, e - from) + closer;
}

} // namespace

const QString &weatherNames()
{
    // C++ runs this initialiser once, even if two threads arrive together. If the resource cannot
    // be opened, the table stays empty for the rest of the run and every code gets an empty name.
    static const QString table = [] {
        QFile f(QStringLiteral(":/horavox/weathernames.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return table;
}

QString weatherName(const QString &code)
{
    for (const QString &row : weatherNameRows()) {
        // Both characters must match: "01" finds the row "01多云", while "1" does not.
        if (row.left(2) == code)
            return row.mid(2);
    }
    return QString();
}

QString requestStamp(const Clock &clock)
{
    const QDateTime local = clock.now();
    // The local wall-clock reading counted as if it were UTC+8.
    const QDateTime asUtc(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()),
                          Qt::UTC);
    // A local reading of 1970-01-01 08:00:05.007 gives 5 here, then "5007", and "5007000000000"
    // after padding. Readings before 08:00 that day count as 0.
    const qint64 seconds = qMax<qint64>(0, asUtc.toSecsSinceEpoch() - 8 * 3600);
    const int millisecond = clock.now().time().msec();
    QString stamp = QString::number(seconds) + QStringLiteral("%1").arg(millisecond, 3, 10, QLatin1Char('0'));
    // Seconds of ten digits already make 13 characters, so this matters only for a clock set below
    // 1000000000 seconds.
    while (stamp.size() < 13)
        stamp += u'0';
    return stamp;
}

QString weatherUrl(const QString &base, const QString &code, const QString &stamp)
{
    return base + QStringLiteral("/weather_index/") + code + QStringLiteral(".html?_=") + stamp;
}

WeatherValues readWeatherPage(const QByteArray &body)
{
    WeatherValues v;
    v.pageText = QString::fromUtf8(body);
    {
        ScriptJson now;
        now.parse(cut(v.pageText, QStringLiteral("var dataSK ="), QStringLiteral("};"), QStringLiteral("}")));
        v.nowWeather = now.getText(QStringLiteral("weather"));
        v.nowTemp = now.getText(QStringLiteral("temp"));
        v.nowWind = now.getText(QStringLiteral("WS"));
    }
    {
        ScriptJson fc;
        fc.parse(cut(v.pageText, QStringLiteral("var fc="), QStringLiteral("}]}"), QStringLiteral("}]}")));
        const QString degrees = QStringLiteral("℃");
        v.todayName = weatherName(fc.getText(QStringLiteral("f[0].fa")));
        // The forecast temperatures carry their sign from here on; nowTemp stays bare until
        // composeWeatherLine adds it.
        v.todayFc = fc.getText(QStringLiteral("f[0].fc")) + degrees;
        v.todayFd = fc.getText(QStringLiteral("f[0].fd")) + degrees;
        v.tomorrowName = weatherName(fc.getText(QStringLiteral("f[1].fa")));
        v.tomorrowFc = fc.getText(QStringLiteral("f[1].fc")) + degrees;
        v.tomorrowFd = fc.getText(QStringLiteral("f[1].fd")) + degrees;
    }
    return v;
}

QString composeWeatherLine(const QString &city, const WeatherValues &v)
{
    return city + QStringLiteral(" 现在:") + v.nowWeather + u'\\' + v.nowTemp + QStringLiteral("℃\\") + v.nowWind +
           QStringLiteral("风 今日:") + v.todayName + u'\\' + v.todayFd + u'-' + v.todayFc + QStringLiteral(" 明日:") +
           v.tomorrowName + u'\\' + v.tomorrowFd + u'-' + v.tomorrowFc;
}

QString unknownCityLine(const QString &city)
{
    return city + QStringLiteral(" 未找到此城市");
}

} // namespace hv
