/*
 * Checks the weather service from the request it sends to the one-line text it shows. Most tests
 * build a reply with page(), hand it to fake transports, let fetchText() refresh and wait, and
 * compare the text with kExample or a variant of it; the last ones use the curl transport against
 * servers on the loopback address. init() gives each test and data row a fresh config holding just
 * the city, and the fixed clock makes the request stamp predictable. Transports and servers are
 * declared before the service that uses them, so they outlive it.
 */
#include "weather/weatherservice.h"

#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakehttptransport.h"
#include "core/platform/linux/curlhttptransport.h"
#include "localhttpserver.h"
#include "weather/citytable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace hv;

namespace {
// The exact User-Agent value the request has to carry; the fake and the loopback tests both
// compare against it.
const QString kAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
// The line page() with its default arguments gives for 广州. The first part comes from dataSK
// (weather, temp 25, WS 3级 followed by 风), the other two from fc: code 01 is 多云, and fd 20 goes
// before fc 28, so the range runs from low to high. The backslashes are part of the text.
const QString kExample = QStringLiteral("广州 现在:多云\\25℃\\3级风 今日:多云\\20℃-28℃ 明日:阵雨\\21℃-27℃");
// How long a test waits for an answer that comes: long, as reading a page of many megabytes on a
// busy machine takes many seconds, and only a hang should run into it.
constexpr int kAnswerMs = 120000;

// A page shaped like the service's: several objects, dataSK and fc among them.
QByteArray page(
    const QByteArray &sk =
        R"({"nameen":"guangzhou","cityname":"广州","temp":"25","WD":"东北风","WS":"3级","wse":"12km\/h","weather":"多云"})",
    const QByteArray &fc =
        R"({"f":[{"fa":"01","fb":"03","fc":"28","fd":"20","fi":"3/4"},{"fa":"03","fb":"03","fc":"27","fd":"21","fi":"3/4"}]})")
{
    // Two other objects come before the wanted ones, so the service has to find its data by marker
    // and cannot take the first object of the page.
    QByteArray p = "var cityDZ101280101 ={\"weatherinfo\":{\"city\":\"101280101\"}};var alarmDZ101280101 ={\"w\":[]}";
    // A null array leaves the object and its marker out. An empty but non-null array would still
    // write the marker with nothing behind it, so tests for a missing object pass QByteArray().
    if (!sk.isNull())
        p += ";var dataSK =" + sk + ";var dataZS ={\"zs\":{\"date\":\"2020040608\"}}";
    if (!fc.isNull())
        p += ";var fc=" + fc;
    return p + ";";
}

// Every request gets a transport that answers with body(), at once or when released.
void answerWith(FakeHttpTransports &fakes, std::function<QByteArray()> body, bool blocking = false)
{
    // body() runs when the service asks for a transport, not when answerWith() is called. A body
    // with a counter can therefore answer the first and the second request with different pages,
    // as newCityWaitsForItsOwnValues() does.
    fakes.make = [body = std::move(body), blocking] {
        auto t = std::make_shared<FakeHttpTransport>();
        t->blocking = blocking;
        t->body = body();
        return t;
    };
}
} // namespace

// Tests with a _data() partner run once per row. Services are locals of the test functions, so
// none is alive when init() replaces the config.
class TestWeatherService : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The tests write to this object while a service is using it, which is how they imitate a user
    // saving settings in the running program.
    std::unique_ptr<ConfigFile> m_config;
    // 2020-04-06 08:00:00.007 gives the stamp 1586131200007 found in the expected addresses. The 7
    // ms show that milliseconds are padded to three digits.
    FakeClock m_clock{QDateTime(QDate(2020, 4, 6), QTime(8, 0, 0, 7))};

    // Refreshes and returns the last text shown up to fetchFinished. Use it only where a request
    // is really sent: an unknown city starts none, and the wait would then run to its limit.
    QString fetchText(WeatherService &service)
    {
        // Both spies must exist before refreshWeather(), or signals sent during that call would be
        // missed.
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        QSignalSpy done(&service, &WeatherService::fetchFinished);
        service.refreshWeather();
        // wait() counts only signals that arrive while it runs, so this relies on fetchFinished
        // being delivered through the event loop and not from inside refreshWeather().
        if (!done.wait(kAnswerMs))
            return QStringLiteral("<no answer>");
        // last() needs at least one entry: the text has to be set before wait() returns, also when
        // the fetch failed.
        return text.last().first().toString();
    }

private slots:
    // Qt Test calls this before each test function and each data row. The folder is shared by the
    // whole run, so the file left by the previous test is deleted; otherwise its city, service
    // address or on/off state would leak into the next one.
    void init()
    {
        m_config = std::make_unique<ConfigFile>(m_dir.filePath(QStringLiteral("install.ini")));
        QFile::remove(m_config->path());
        m_config->write(key::City, QStringLiteral("广州"));
    }

    // A code has to match as a whole, and one without a match gives an empty name instead of an
    // error. "0" is the beginning of 00 and 晴 is a name in the table, yet neither finds anything.
    void weatherName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("99") << "99"
                            << "末日";
        QTest::newRow("00") << "00"
                            << "晴";
        QTest::newRow("01") << "01"
                            << "多云";
        QTest::newRow("09") << "09"
                            << "大雨";
        QTest::newRow("10") << "10"
                            << "暴雨";
        QTest::newRow("25") << "25"
                            << "大暴雨到特大暴雨";
        QTest::newRow("31") << "31"
                            << "强沙尘暴";
        QTest::newRow("53") << "53"
                            << "霾";
        QTest::newRow("32") << "32"
                            << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one digit") << "0"
                                   << "";
        QTest::newRow("three digits") << "010"
                                      << "";
        QTest::newRow("name is no code") << "晴"
                                         << "";
    }
    void weatherName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(hv::weatherName(code), name);
    }

    // The table is not in numeric order. The checked positions fit codes 10 to 31 at 0 to 21, then
    // 53 and 99, then 00 to 09 at 24 to 33, which makes 34 rows. No line break follows the last
    // row, as it would add an empty 35th entry.
    void weatherNamesTable()
    {
        const QStringList rows = weatherNames().split(QStringLiteral("\r\n"));
        QCOMPARE(rows.size(), 34);
        QCOMPARE(rows.first(), QStringLiteral("10暴雨"));
        QCOMPARE(rows.at(21), QStringLiteral("31强沙尘暴"));
        QCOMPARE(rows.at(22), QStringLiteral("53霾"));
        QCOMPARE(rows.at(23), QStringLiteral("99末日"));
        QCOMPARE(rows.last(), QStringLiteral("09大雨"));
    }

    // The stamp is the seconds since 1970-01-01 08:00 on the clock's own time, then three digits
    // of milliseconds, filled up with zeros on the right to 13 characters.
    void requestStamp_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("ms 7") << QDateTime(QDate(2020, 4, 6), QTime(8, 0, 0, 7)) << "1586131200007";
        QTest::newRow("ms 123") << QDateTime(QDate(2020, 4, 6), QTime(8, 0, 0, 123)) << "1586131200123";
        QTest::newRow("ms 0") << QDateTime(QDate(2020, 4, 6), QTime(8, 0, 1)) << "1586131201000";
        // Here the seconds have nine digits: 946684800 and 005 make twelve characters, and one
        // zero is appended. The fill goes on the right, so the result is not a count of
        // milliseconds.
        QTest::newRow("nine-digit seconds padded")
            << QDateTime(QDate(2000, 1, 1), QTime(8, 0, 0, 5)) << "9466848000050";
        // Zero seconds still count as one digit: 0 and 001 give 0001, followed by nine zeros.
        QTest::newRow("the 08:00 origin") << QDateTime(QDate(1970, 1, 1), QTime(8, 0, 0, 1)) << "0001000000000";
        // Times before the origin give zeros and no minus sign, so the stamp keeps its 13 digits.
        QTest::newRow("before the origin") << QDateTime(QDate(1970, 1, 1), QTime(7, 0, 0)) << "0000000000000";
    }
    void requestStamp()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        QCOMPARE(hv::requestStamp(FakeClock(now)), stamp);
    }

    // Follows one fetch through each stage: timeouts, address, headers in their order, stored
    // values and shown text. The Referer is the address of the request itself, stamp included.
    void workedExample()
    {
        FakeHttpTransports fakes;
        answerWith(fakes, [] { return page(); });
        WeatherService service(*m_config, m_clock, fakes.factory());
        QCOMPARE(fetchText(service), kExample);
        const QString url = QStringLiteral("http://d1.weather.com.cn/weather_index/101280101.html?_=1586131200007");
        const auto t = fakes.made().value(0);
        QCOMPARE(t->calls().filter("SetTimeouts"), QStringList{"SetTimeouts 15000 15000 15000 15000"});
        QCOMPARE(t->calls().filter("Open"), QStringList{"Open GET " + url});
        QCOMPARE(t->sentHeaders(),
                 (QList<QPair<QString, QString>>{
                     {"Accept", "*/*"}, {"Referer", url}, {"Accept-Language", "zh-cn"}, {"User-Agent", kAgent}}));
        // The stored forecast temperature already carries its ℃, whereas nowTemp is kept as the
        // bare number, as toggle() shows.
        QCOMPARE(service.values().todayFd, QStringLiteral("20℃"));
        QCOMPARE(service.values().tomorrowName, QStringLiteral("阵雨"));
        QVERIFY(service.values().pageText.contains(QStringLiteral("var fc=")));
        // showWeather reads the city afresh and shows the configured text.
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        // No refresh follows the change of city, so the new name appears in front of the values
        // already held. mid(2) cuts the two characters of 广州 from the expected line and fits any
        // city name put before it.
        m_config->write(key::City, QStringLiteral("鞍山"));
        service.showWeather();
        QCOMPARE(text.last().first().toString(), QStringLiteral("鞍山") + kExample.mid(2));
    }

    // Each row gives a damaged or unusual page and the line it must lead to. Missing values leave
    // their place empty while the fixed characters stay, so a page without usable data still gives
    // a complete line. The two objects are judged separately: a broken one does not cost the
    // values of the other.
    void badPages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString empty = QStringLiteral("广州 现在:\\℃\\风 今日:\\℃-℃ 明日:\\℃-℃");
        const QString nowOnly = QStringLiteral("广州 现在:多云\\25℃\\3级风 今日:\\℃-℃ 明日:\\℃-℃");
        const QString forecastOnly = QStringLiteral("广州 现在:\\℃\\风 今日:多云\\20℃-28℃ 明日:阵雨\\21℃-27℃");
        QTest::newRow("failed request") << QByteArray() << empty;
        // The length is passed explicitly because the data starts with a zero byte, which would
        // otherwise end the string at once.
        QTest::newRow("garbage") << QByteArray("\x00\xff", 2) + "<html>502 Bad Gateway</html>" << empty;
        QTest::newRow("no forecast object") << page(R"({"weather":"晴","temp":"5","WS":"2级"})", QByteArray())
                                            << "广州 现在:晴\\5℃\\2级风 今日:\\℃-℃ 明日:\\℃-℃";
        // With a null first argument page() leaves out dataSK, and the forecast is still read.
        QTest::newRow("no current object") << page(QByteArray()) << forecastOnly;
        // Cutting 30 bytes ends the page right after the second day's "fc" key. The first day is
        // complete in what remains, but the object has no end, so neither day is used.
        QTest::newRow("truncated forecast") << page().left(page().size() - 30) << nowOnly;
        QTest::newRow("current object without its end") << QByteArray("var dataSK ={\"weather\":\"晴\"") << empty;
        // Markers are matched with their case: dataSk is not taken for dataSK.
        QTest::newRow("markers written in other case") << page().replace("var dataSK", "var dataSk") << forecastOnly;
        // The objects are read as data and not run as script. One expression makes the whole
        // object unusable, so the plain "temp":"1" beside it and the fc and fd beside alert(1) are
        // dropped as well.
        QTest::newRow("script inside the objects") << page(R"({"weather":(function(){da={weather:"x"}})(),"temp":"1"})",
                                                           R"({"f":[{"fa":alert(1),"fc":"28","fd":"20"}]})")
                                                   << empty;
        // Bad bytes spoil only their own characters. The cut sequence e5 a4 becomes whatever
        // QString::fromUtf8 makes of it, ff becomes U+FFFD, and the temperature between them is
        // still read.
        QTest::newRow("invalid UTF-8 inside a value")
            << page("{\"weather\":\"\xe5\xa4\",\"temp\":\"25\",\"WS\":\"3\xff\"}")
            << QStringLiteral("广州 现在:") + QString::fromUtf8("\xe5\xa4") +
                   QStringLiteral("\\25℃\\3\uFFFD风 今日:多云\\20℃-28℃ 明日:阵雨\\21℃-27℃");
        // With a single entry in "f" tomorrow stays empty; the list must not be read past its end.
        QTest::newRow("one forecast day")
            << page(R"({"weather":"多云","temp":"25","WS":"3级"})", R"({"f":[{"fa":"01","fc":"28","fd":"20"}]})")
            << QStringLiteral("广州 现在:多云\\25℃\\3级风 今日:多云\\20℃-28℃ 明日:\\℃-℃");
        // JSON numbers are shown like strings, so 25 gives 25℃. An empty code and the unlisted
        // code 32 leave only the name empty and keep that day's temperatures.
        QTest::newRow("empty code and numbers as numbers")
            << page(R"({"weather":"多云","temp":25,"WS":"3级"})",
                    R"({"f":[{"fa":"","fc":28,"fd":20},{"fa":"32","fc":"27","fd":"21"}]})")
            << QStringLiteral("广州 现在:多云\\25℃\\3级风 今日:\\20℃-28℃ 明日:\\21℃-27℃");
        // A value of 12 MiB followed by 8 MiB of spaces must come through uncut. temp and WS are
        // absent from this object, hence the bare ℃ and 风.
        QTest::newRow("many megabytes")
            << page("{\"weather\":\"" + QByteArray(12 << 20, 'x') + "\"}").append(QByteArray(8 << 20, ' '))
            << QStringLiteral("广州 现在:") + QString(12 << 20, u'x') + "\\℃\\风 今日:多云\\20℃-28℃ 明日:阵雨\\21℃-27℃";
        // 500,000 open brackets must make the parser give up on this object without exhausting the
        // stack; the forecast is then read as usual.
        QTest::newRow("deeply nested") << page("{\"weather\":" + QByteArray(500000, '[') + "}") << forecastOnly;
    }
    void badPages()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        FakeHttpTransports fakes;
        fakes.make = [&] {
            auto t = std::make_shared<FakeHttpTransport>();
            t->body = body;
            // An empty body stands for a request that fails in sending, which is how the "failed
            // request" row works.
            t->failSend = body.isEmpty();
            return t;
        };
        WeatherService service(*m_config, m_clock, fakes.factory());
        const QString got = fetchText(service);
        // Sizes are compared first and the strings with QVERIFY, since QCOMPARE would put texts of
        // up to 12 million characters into its message.
        QCOMPARE(got.size(), text.size());
        QVERIFY(got == text);
    }

    // After a failed fetch the line must not go on showing old weather as if it were current. The
    // lambda reads fail each time a transport is made, so the same service succeeds first and
    // fails on its second request.
    void failedFetchEmptiesEarlierValues()
    {
        FakeHttpTransports fakes;
        bool fail = false;
        fakes.make = [&] {
            auto t = std::make_shared<FakeHttpTransport>();
            t->body = page();
            t->failSend = fail;
            return t;
        };
        WeatherService service(*m_config, m_clock, fakes.factory());
        QCOMPARE(fetchText(service), kExample);
        fail = true;
        QCOMPARE(fetchText(service), QStringLiteral("广州 现在:\\℃\\风 今日:\\℃-℃ 明日:\\℃-℃"));
    }

    // The code decides which page is requested. An empty city is no error here: it has the code
    // 101340904, and its line begins with the space that follows the name.
    void cities_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("code");
        QTest::newRow("own row") << "广州"
                                 << "101280101";
        QTest::newRow("later row wins") << "鞍山"
                                        << "101220501";
        QTest::newRow("empty city") << ""
                                    << "101340904";
    }
    void cities()
    {
        QFETCH(QString, city);
        QFETCH(QString, code);
        m_config->write(key::City, city);
        FakeHttpTransports fakes;
        answerWith(fakes, [] { return page(); });
        WeatherService service(*m_config, m_clock, fakes.factory());
        QVERIFY(fetchText(service).startsWith(city + QStringLiteral(" 现在:多云")));
        QCOMPARE(fakes.made().value(0)->url(),
                 QStringLiteral("http://d1.weather.com.cn/weather_index/%1.html?_=1586131200007").arg(code));
    }

    // The message is set inside refreshWeather() itself, so it is checked before any event is
    // handled. processEvents() then gives a queued request the chance to appear, as the list of
    // transports would otherwise be empty for the wrong reason.
    void unknownCitySendsNothing()
    {
        m_config->write(key::City, QStringLiteral("伦敦"));
        FakeHttpTransports fakes;
        WeatherService service(*m_config, m_clock, fakes.factory());
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        service.refreshWeather();
        QVERIFY(!service.isFetching());
        QCOMPARE(text.size(), 1);
        QCOMPARE(text.last().first().toString(), QStringLiteral("伦敦 未找到此城市"));
        QCoreApplication::processEvents();
        QVERIFY(fakes.made().isEmpty());
    }

    // An absent key and an empty value are separate cases with the same result, the built-in
    // address. A slash at the end of the setting is dropped, because the path begins with one and
    // would otherwise have two.
    void serviceAddress_data()
    {
        QTest::addColumn<std::optional<QString>>("setting");
        QTest::addColumn<QString>("url");
        const QString path = QStringLiteral("/weather_index/101280101.html?_=1586131200007");
        QTest::newRow("absent") << std::optional<QString>() << "http://d1.weather.com.cn" + path;
        QTest::newRow("empty") << std::optional<QString>("") << "http://d1.weather.com.cn" + path;
        QTest::newRow("set") << std::optional<QString>("http://127.0.0.1:8080") << "http://127.0.0.1:8080" + path;
        QTest::newRow("trailing slash") << std::optional<QString>("https://w.example/") << "https://w.example" + path;
    }
    void serviceAddress()
    {
        QFETCH(std::optional<QString>, setting);
        QFETCH(QString, url);
        if (setting)
            m_config->write(key::WeatherService, *setting);
        FakeHttpTransports fakes;
        WeatherService service(*m_config, m_clock, fakes.factory());
        fetchText(service);
        QCOMPARE(fakes.made().value(0)->url(), url);
    }

    // Switching on marks the menu, shows the element, stores the state and fetches; switching off
    // does the first three in reverse and sends nothing. takeFirst() removes each signal it
    // checks, so the spies are empty again for the next step.
    void toggle()
    {
        FakeHttpTransports fakes;
        answerWith(fakes, [] { return page(); });
        WeatherService service(*m_config, m_clock, fakes.factory());
        QSignalSpy mark(&service, &WeatherService::menuCheckedChanged);
        QSignalSpy visible(&service, &WeatherService::weatherVisibleChanged);
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        QSignalSpy done(&service, &WeatherService::fetchFinished);
        QVERIFY(!service.isChecked());

        service.toggleWeather();
        QCOMPARE(mark.takeFirst().first().toBool(), true);
        QCOMPARE(visible.takeFirst().first().toBool(), true);
        QCOMPARE(m_config->text(key::ShowWeather), QStringLiteral("开"));
        QVERIFY(done.wait(kAnswerMs));
        QCOMPARE(text.last().first().toString(), kExample);
        QCOMPARE(fakes.made().size(), 1);

        service.toggleWeather();
        QCOMPARE(mark.takeFirst().first().toBool(), false);
        QCOMPARE(visible.takeFirst().first().toBool(), false);
        QCOMPARE(m_config->text(key::ShowWeather), QStringLiteral("关"));
        QVERIFY(!service.isFetching());
        QCOMPARE(fakes.made().size(), 1);
        QCOMPARE(service.values().nowTemp, QStringLiteral("25")); // kept

        // Refreshing while hidden sets the text and leaves the element hidden.
        text.clear();
        // fetchText() uses spies of its own, while the outer ones go on recording. They show that
        // this refresh set the text once and left the visibility alone.
        QVERIFY(!fetchText(service).isEmpty());
        QCOMPARE(text.size(), 1);
        QVERIFY(visible.isEmpty());
        QCOMPARE(fakes.made().size(), 2);
    }

    void startUpSendsOneRequest()
    {
        // Start-up with "显示天气" on runs toggleWeather and then refreshWeather: both ask for
        // the same page, and one request answers both.
        FakeHttpTransports fakes;
        answerWith(fakes, [] { return page(); });
        WeatherService service(*m_config, m_clock, fakes.factory());
        QSignalSpy visible(&service, &WeatherService::weatherVisibleChanged);
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        QSignalSpy done(&service, &WeatherService::fetchFinished);
        service.toggleWeather();
        service.refreshWeather();
        QCOMPARE(visible.size(), 1);
        QVERIFY(visible.first().first().toBool());
        QVERIFY(done.wait(kAnswerMs));
        // A second request could start only after the first has ended, so the test waits a little
        // longer before it counts.
        QTest::qWait(50);
        QCOMPARE(fakes.made().size(), 1);
        QCOMPARE(done.size(), 1);
        QCOMPARE(text.last().first().toString(), kExample);
        QCOMPARE(m_config->text(key::ShowWeather), QStringLiteral("开"));
    }

    // The fake transport hangs until release(), which lets the test act in the middle of a
    // request. A refresh for the same city joins the running request; one for another city is
    // remembered and starts when the running one ends.
    void slowServiceNeverBlocksTheCaller()
    {
        FakeHttpTransports fakes;
        answerWith(
            fakes, [] { return page(); }, true);
        WeatherService service(*m_config, m_clock, fakes.factory());
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        QSignalSpy done(&service, &WeatherService::fetchFinished);
        service.refreshWeather();
        // Waits until the request really hangs; otherwise the checks below might run before it has
        // begun.
        QTRY_VERIFY(!fakes.made().isEmpty() && fakes.made().first()->isWaiting());
        // The event loop runs on while the request hangs: timers fire, refreshes return at once.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY(ticks >= 5);
        service.refreshWeather();
        QVERIFY(service.isFetching());
        QCOMPARE(fakes.made().size(), 1);
        QVERIFY(text.isEmpty());

        // A city saved meanwhile is fetched after the running request.
        m_config->write(key::City, QStringLiteral("深圳"));
        service.refreshWeather();
        fakes.made().first()->release();
        QVERIFY(done.wait(kAnswerMs));
        QVERIFY(text.isEmpty()); // 深圳's line waits for 深圳's values
        QTRY_COMPARE(fakes.made().size(), 2);
        QVERIFY(fakes.made().last()->url().contains(QStringLiteral("/101280601.html")));
        fakes.made().last()->release();
        QVERIFY(done.wait(kAnswerMs));
        QCOMPARE(text.last().first().toString(), QStringLiteral("深圳") + kExample.mid(2));
    }

    // Both rows save a new city and ask for its line at once. They differ in whether the old
    // city's values have already arrived or are still on their way, and in neither case may they
    // appear under the new name.
    void newCityWaitsForItsOwnValues_data()
    {
        QTest::addColumn<bool>("savedDuringOldFetch");
        QTest::newRow("saved after the old city's fetch") << false;
        QTest::newRow("saved while the old city is fetched") << true;
    }
    void newCityWaitsForItsOwnValues()
    {
        QFETCH(bool, savedDuringOldFetch);
        FakeHttpTransports fakes;
        int made = 0;
        // The second page differs from the first in its current weather (晴, 31, 1级), so the final
        // line tells which of the two answers it was made from.
        answerWith(
            fakes, [&] { return made++ == 0 ? page() : page(R"({"weather":"晴","temp":"31","WS":"1级"})"); }, true);
        WeatherService service(*m_config, m_clock, fakes.factory());
        QSignalSpy text(&service, &WeatherService::weatherTextChanged);
        QSignalSpy done(&service, &WeatherService::fetchFinished);
        service.refreshWeather();
        QTRY_VERIFY(!fakes.made().isEmpty() && fakes.made().first()->isWaiting());
        if (!savedDuringOldFetch) {
            fakes.made().first()->release();
            QVERIFY(done.wait(kAnswerMs));
            QCOMPARE(text.last().first().toString(), kExample);
            text.clear();
        }
        // What saving the settings does: store the city, fetch, show the line.
        m_config->write(key::City, QStringLiteral("深圳"));
        service.refreshWeather();
        service.showWeather();
        if (savedDuringOldFetch) {
            fakes.made().first()->release();
            QVERIFY(done.wait(kAnswerMs));
        }
        // The second request now hangs, so 深圳 has no values yet. Events are handled once more
        // before the loop, to catch a line that was merely queued.
        QTRY_VERIFY(fakes.made().size() == 2 && fakes.made().last()->isWaiting());
        QCoreApplication::processEvents();
        // Lines for the old city are allowed here; only one that starts with the new name is an
        // error.
        for (const QList<QVariant> &shown : text)
            QVERIFY2(!shown.first().toString().startsWith(QStringLiteral("深圳")),
                     qPrintable(shown.first().toString()));
        fakes.made().last()->release();
        QVERIFY(done.wait(kAnswerMs));
        QCOMPARE(text.last().first().toString(),
                 QStringLiteral("深圳 现在:晴\\31℃\\1级风 今日:多云\\20℃-28℃ 明日:阵雨\\21℃-27℃"));
    }

    void pageOverTheLimitIsReadFromItsStart()
    {
        // Both objects sit in the first kilobytes; what follows them is not needed.
        LocalHttpServer server;
        // Appends 20 MiB of spaces to a normal page. If the long reply counted as a failed
        // request, the line would have empty values instead of kExample.
        server.setReply(LocalHttpServer::reply(page() + QByteArray(20 << 20, ' ')));
        m_config->write(key::WeatherService, server.url(QString()));
        WeatherService service(*m_config, m_clock, CurlHttpTransport::factory());
        QCOMPARE(fetchText(service), kExample);
    }

    void destroyedWhileWaiting()
    {
        FakeHttpTransports fakes;
        answerWith(
            fakes, [] { return QByteArray(); }, true);
        auto service = std::make_unique<WeatherService>(*m_config, m_clock, fakes.factory());
        service->refreshWeather();
        QTRY_VERIFY(!fakes.made().isEmpty() && fakes.made().first()->isWaiting());
        // The destructor has to end the wait itself, since the test never calls release().
        // Handling events afterwards would bring out a late answer still addressed to the
        // destroyed service.
        service.reset(); // cancels the request and returns
        QVERIFY(!fakes.made().first()->isWaiting());
        QCoreApplication::processEvents();
    }

    void endToEndOverLoopback()
    {
        LocalHttpServer server;
        server.setReply(LocalHttpServer::reply(page(), "Content-Type: text/html; charset=utf-8\r\n"));
        m_config->write(key::WeatherService, server.url(QString()));
        WeatherService service(*m_config, m_clock, CurlHttpTransport::factory());
        QCOMPARE(fetchText(service), kExample);
        const QByteArray request = server.requests().value(0);
        QVERIFY(QRegularExpression(QStringLiteral("^GET /weather_index/101280101\\.html\\?_=\\d{13} HTTP/1\\.1\r\n"))
                    .match(QString::fromLatin1(request))
                    .hasMatch());
        const QByteArray url = server.url(QStringLiteral("/weather_index/101280101.html?_=1586131200007")).toLatin1();
        // The pattern runs from the line break before Accept to the blank line after User-Agent,
        // so it fixes the order of these headers and shows that no other follows them.
        QVERIFY(request.contains("\r\nAccept: */*\r\nReferer: " + url +
                                 "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kAgent.toLatin1() + "\r\n\r\n"));
        QVERIFY(!request.contains("Cookie"));
    }

    void endToEndWithTheScriptServer()
    {
        // The stand-in service that tests of the whole program use.
        if (!QFile::exists("/usr/bin/python3"))
            QSKIP("needs /usr/bin/python3");
        const QString script = QFINDTESTDATA("weatherserver.py");
        QVERIFY(!script.isEmpty());
        const QString log = m_dir.filePath(QStringLiteral("requests.log"));
        QProcess server;
        server.start("/usr/bin/python3", {script, "--log", log});
        // The script prints its port as its first line, so waiting for output also waits until the
        // port is known.
        QVERIFY(server.waitForReadyRead(kAnswerMs));
        const int port = server.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        m_config->write(key::WeatherService, QStringLiteral("http://127.0.0.1:%1").arg(port));
        WeatherService service(*m_config, m_clock, CurlHttpTransport::factory());
        QCOMPARE(fetchText(service), kExample);
        server.kill();
        // The log is opened only after the process has ended.
        server.waitForFinished();

        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line of the log is one JSON object. Its headers are an array of name and value
        // pairs, which keeps their order; the comparison below covers the complete list, so an
        // additional header would fail the test.
        const QJsonObject request = QJsonDocument::fromJson(f.readLine()).object();
        QCOMPARE(request.value("path").toString(), QStringLiteral("/weather_index/101280101.html?_=1586131200007"));
        QStringList headers;
        for (const QJsonValue &h : request.value("headers").toArray())
            headers << h.toArray().at(0).toString() + ": " + h.toArray().at(1).toString();
        QCOMPARE(headers, QStringList({QStringLiteral("Host: 127.0.0.1:%1").arg(port), "Accept: */*",
                                       QStringLiteral("Referer: http://127.0.0.1:%1/weather_index/101280101.html"
                                                      "?_=1586131200007")
                                           .arg(port),
                                       "Accept-Language: zh-cn", "User-Agent: " + kAgent}));
    }

    // The server takes the request and sends no answer. At least a second of timer ticks shows
    // that the event loop keeps running, and destroying the service must then return without
    // waiting for the request's timeouts.
    void endToEndSilentServer()
    {
        LocalHttpServer server{LocalHttpServer::Mode::Silent};
        m_config->write(key::WeatherService, server.url(QString()));
        auto service = std::make_unique<WeatherService>(*m_config, m_clock, CurlHttpTransport::factory());
        QSignalSpy text(service.get(), &WeatherService::weatherTextChanged);
        service->refreshWeather();
        QTRY_COMPARE(server.requests().size(), 1);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QTRY_VERIFY(ticks >= 10);
        QVERIFY(service->isFetching());
        QVERIFY(text.isEmpty());
        service.reset(); // a hanging request does not hold up the end of the program
    }
};

// Supplies a QCoreApplication, whose event loop the waits need, without requiring a display. The
// .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWeatherService)
#include "tst_weather_service.moc"
