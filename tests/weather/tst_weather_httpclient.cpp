/*
 * Pins how HttpClient turns one long argument list into transport calls and the response into out
 * values. Most tests hand it a factory of fake transports and read back the recorded call texts;
 * the tests named realServer and a few others run the same client over libcurl against a local
 * server, so what reaches the wire is checked too. Data-driven tests take their rows from the
 * function of the same name ending in _data. An unset optional or a null pointer stands for an
 * omitted argument, which can give a different result from an empty one.
 */
#include "weather/httpclient.h"

#include "core/platform/fake/fakehttptransport.h"
#include "core/platform/linux/curlhttptransport.h"
#include "localhttpserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace hv;

namespace {
// Also the expected Referer: by default the client names the requested URL itself there.
const QString kUrl = QStringLiteral("http://example.test/weather_index/101280101.html?_=1586131200007");
const QString kAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
using Headers = QList<QPair<QString, QString>>;

// Keeps the recorded order and returns an empty list when no such call was made, which several
// tests expect. The prefix is compared as plain text, so it can include the first argument, as in
// "SetRequestHeader Cookie".
QStringList callsStarting(const FakeHttpTransport &t, const QString &prefix)
{
    QStringList out;
    for (const QString &c : t.calls()) {
        if (c.startsWith(prefix))
            out << c;
    }
    return out;
}

// Header lines of a received request, without the request line.
QList<QByteArray> headerLines(const QByteArray &request)
{
    // Splitting at the line feed alone, not at CRLF, gives a stray line feed inside a value a line
    // of its own. The X-Injected check relies on this.
    QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    lines.removeFirst();
    for (QByteArray &l : lines)
        l = l.trimmed();
    return lines;
}
QByteArray headerValue(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &l : headerLines(request)) {
        if (l.toLower().startsWith(name.toLower() + ':'))
            return l.mid(name.size() + 1).trimmed();
    }
    return "<none>";
}
} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void methodTable_data()
    {
        QTest::addColumn<std::optional<int>>("method");
        QTest::addColumn<QString>("verb");
        QTest::newRow("omitted") << std::optional<int>() << "GET";
        const char *verbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
        // The index is the method number under test, so 1 must open with POST and 7 with CONNECT.
        // An omitted number or one outside 0 to 7 falls back to GET.
        for (int i = 0; i < 8; ++i)
            QTest::addRow("%d", i) << std::optional<int>(i) << verbs[i];
        QTest::newRow("8") << std::optional<int>(8) << "GET";
        QTest::newRow("-1") << std::optional<int>(-1) << "GET";
    }
    void methodTable()
    {
        QFETCH(std::optional<int>, method);
        QFETCH(QString, verb);
        FakeHttpTransports fakes;
        // Only the verb is of interest, so the remaining arguments keep their defaults. The client
        // is a temporary; the fake transport is still held by fakes and can be read afterwards.
        HttpClient(fakes.factory()).request(kUrl, method);
        QCOMPARE(callsStarting(*fakes.made().first(), "Open"), QStringList{"Open " + verb + " " + kUrl});
    }

    // One number of seconds sets all four timeouts in milliseconds, so 3 gives 3000 four times.
    // Omitted, 0 and -5 give 15 seconds, while -1 is a case of its own that makes no SetTimeouts
    // call at all.
    void timeouts_data()
    {
        QTest::addColumn<std::optional<int>>("seconds");
        QTest::addColumn<QStringList>("calls");
        const QStringList fifteen{"SetTimeouts 15000 15000 15000 15000"};
        QTest::newRow("omitted") << std::optional<int>() << fifteen;
        QTest::newRow("0") << std::optional<int>(0) << fifteen;
        QTest::newRow("-5") << std::optional<int>(-5) << fifteen;
        QTest::newRow("3") << std::optional<int>(3) << QStringList{"SetTimeouts 3000 3000 3000 3000"};
        QTest::newRow("-1 keeps the platform's") << std::optional<int>(-1) << QStringList();
    }
    void timeouts()
    {
        QFETCH(std::optional<int>, seconds);
        QFETCH(QStringList, calls);
        FakeHttpTransports fakes;
        // The arguments are positional: URL, method, text body, cookies, response cookies,
        // headers, response headers, status, no redirect, byte body, proxy, seconds, user,
        // password, credentials target, transport, merge cookies, add defaults, capitalise names.
        // Count them when adding a case, since many neighbours accept the same {} or nullptr.
        HttpClient(fakes.factory())
            .request(kUrl, 0, {}, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, seconds);
        QCOMPARE(callsStarting(*fakes.made().first(), "SetTimeouts"), calls);
    }

    // Two results are checked for each row: "sent" is the list of pairs the transport received, in
    // order, and "headersAfter" is the caller's own text once the request has rewritten it. They
    // differ where a line stays in the text but is not sent.
    void requestHeaders_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<std::optional<QString>>("headers");
        QTest::addColumn<bool>("addDefaults");
        QTest::addColumn<bool>("capitalise");
        QTest::addColumn<Headers>("sent");
        QTest::addColumn<QString>("headersAfter");
        // The default headers in the order they are appended. The text form below joins them with
        // CRLF and has no break at the end.
        const Headers four{{"Accept", "*/*"}, {"Referer", kUrl}, {"Accept-Language", "zh-cn"}, {"User-Agent", kAgent}};
        const QString fourText = "Accept: */*\r\nReferer: " + kUrl +
                                 "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kAgent;
        // With the headers omitted the defaults are still sent, but there is no caller text to
        // write them back to.
        QTest::newRow("omitted, GET") << 0 << std::optional<QString>() << true << true << four << "";
        QTest::newRow("empty, GET") << 0 << std::optional<QString>("") << true << true << four << fourText;
        QTest::newRow("POST adds a content type")
            << 1 << std::optional<QString>("") << true << true
            << (Headers(four) << qMakePair(QString("Content-Type"), QString("application/x-www-form-urlencoded")))
            << fourText + "\r\nContent-Type: application/x-www-form-urlencoded";
        // The given line is capitalised and stays in front; only the defaults it does not name are
        // appended after it.
        QTest::newRow("a given accept suppresses the default one")
            << 0 << std::optional<QString>("accept: text/html") << true << true
            << Headers{{"Accept", "text/html"}, {"Referer", kUrl}, {"Accept-Language", "zh-cn"}, {"User-Agent", kAgent}}
            << "Accept: text/html\r\nReferer: " + kUrl + "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kAgent;
        // Whether a default is needed is decided by searching the entire header text for its name.
        // Here "USER-AGENT:" stands inside the value of X-Note, and that alone keeps the default
        // User-Agent from being added.
        QTest::newRow("name found anywhere, any case")
            << 0 << std::optional<QString>("X-Note: my USER-AGENT: none") << true << true
            << Headers{{"X-Note", "my USER-AGENT: none"},
                       {"Accept", "*/*"},
                       {"Referer", kUrl},
                       {"Accept-Language", "zh-cn"}}
            << "X-Note: my USER-AGENT: none\r\nAccept: */*\r\nReferer: " + kUrl + "\r\nAccept-Language: zh-cn";
        // A "Connection: keep-alive" line is held back only when the text has other lines too, and
        // it stays in the caller's text. The next rows show its limits: close is sent, keep-alive
        // on its own is sent, and a lower-case name is not recognised.
        QTest::newRow("keep-alive left out of several lines")
            << 0 << std::optional<QString>("Connection: keep-alive\r\nX-A: 1") << false << true << Headers{{"X-A", "1"}}
            << "Connection: keep-alive\r\nX-A: 1";
        QTest::newRow("close is sent") << 0 << std::optional<QString>("Connection: close\r\nX-A: 1") << false << true
                                       << Headers{{"Connection", "close"}, {"X-A", "1"}}
                                       << "Connection: close\r\nX-A: 1";
        QTest::newRow("keep-alive on its own line is sent")
            << 0 << std::optional<QString>("Connection: keep-alive") << false << true
            << Headers{{"Connection", "keep-alive"}} << "Connection: keep-alive";
        QTest::newRow("keep-alive compared as written")
            << 0 << std::optional<QString>("connection: keep-alive\r\nX-A: 1") << false << false
            << Headers{{"connection", "keep-alive"}, {"X-A", "1"}} << "connection: keep-alive\r\nX-A: 1";
        QTest::newRow("names capitalised before trimming; spaces trimmed, not tabs")
            << 0 << std::optional<QString>(QString::fromUtf8("  x-a \u3000:  1\t \r\n")) << false << true
            << Headers{{"x-A", "1\t"}} << QString::fromUtf8("  x-A \u3000:  1\t ");
        // Defaults are appended with a CRLF in front even when the text is empty. Capitalising
        // would drop that empty first line, as the "empty, GET" row shows; without it the break
        // remains in the caller's text.
        QTest::newRow("no defaults, no capitals, leading break kept")
            << 0 << std::optional<QString>("") << true << false
            << Headers{{"Accept", "*/*"}, {"Referer", kUrl}, {"Accept-Language", "zh-cn"}, {"User-Agent", kAgent}}
            << "\r\n" + fourText;
        // Lines without a colon are skipped when headers are set, yet they remain in the text
        // because capitalising, which would remove them, is off.
        QTest::newRow("lines without a colon set nothing") << 0 << std::optional<QString>("junk\r\n\r\nX-B:2") << false
                                                           << false << Headers{{"X-B", "2"}} << "junk\r\n\r\nX-B:2";
    }
    void requestHeaders()
    {
        QFETCH(int, method);
        QFETCH(std::optional<QString>, headers);
        QFETCH(bool, addDefaults);
        QFETCH(bool, capitalise);
        QFETCH(Headers, sent);
        QFETCH(QString, headersAfter);
        FakeHttpTransports fakes;
        // For an omitted value the client gets a null pointer and h stays empty, which is what the
        // "omitted" row expects afterwards.
        QString h = headers.value_or(QString());
        HttpClient(fakes.factory())
            .request(kUrl, method, {}, nullptr, nullptr, headers ? &h : nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                     {}, {}, nullptr, {}, addDefaults, capitalise);
        QCOMPARE(fakes.made().first()->sentHeaders(), sent);
        QCOMPARE(h, headersAfter);
    }

    // Lines are cut at CRLF and the name ends at the first colon. In the name the first character
    // of each piece between dashes is raised and the rest is left alone, so "x-forwarded-FOR"
    // becomes "X-Forwarded-FOR".
    void capitaliseHeaderNames_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("dashes") << "user-agent: x"
                                << "User-Agent: x";
        QTest::newRow("rest of a piece kept") << "x-forwarded-FOR:1"
                                              << "X-Forwarded-FOR:1";
        QTest::newRow("one piece") << "accept:  a: b"
                                   << "Accept:  a: b";
        // The first character of the piece is the blank, so there is nothing to raise.
        QTest::newRow("name not trimmed") << " accept: a"
                                          << " accept: a";
        // Empty lines and lines without a colon disappear, and the kept ones are joined with CRLF
        // but without one at the end. A dash at the end of a name leaves an empty last piece,
        // which must do no harm.
        QTest::newRow("lines without colon dropped") << "\r\nfoo\r\na:1\r\n\r\nb-:2\r\n"
                                                     << "A:1\r\nB-:2";
        QTest::newRow("nothing kept") << "\r\nfoo"
                                      << "";
        QTest::newRow("non-ASCII") << "ä-ö:1"
                                   << "Ä-Ö:1";
    }
    void capitaliseHeaderNames()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(HttpClient::capitaliseHeaderNames(in), out);
    }

    // Each row checks three texts: the Cookie header as sent, the caller's cookie text after the
    // request, and the response cookies handed out. The header is sent before the response is
    // known, so it shows the old cookies even when merging changes the caller's text.
    void cookies_data()
    {
        QTest::addColumn<std::optional<QString>>("cookies");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("responseHeaders");
        QTest::addColumn<QStringList>("cookieCalls");
        QTest::addColumn<QString>("cookiesAfter");
        QTest::addColumn<QString>("responseCookies");
        const QString none;
        // Only the part of a Set-Cookie line before its first semicolon counts, so "a=1; path=/"
        // gives "a=1". Several cookies are joined with "; ".
        QTest::newRow("omitted: no header, new cookies only")
            << std::optional<QString>() << true << "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
            << QStringList() << ""
            << "a=1; b=2";
        QTest::newRow("no Set-Cookie") << std::optional<QString>() << true << "Content-Length: 5\r\n"
                                       << QStringList() << ""
                                       << "";
        // Only "Set-Cookie: " in exactly this case and with the blank after the colon is
        // recognised. The first two lines miss one or the other, so c=3 is the only cookie found.
        QTest::newRow("Set-Cookie compared as written")
            << std::optional<QString>() << true << "set-cookie: a=1\r\nSet-Cookie:b=2\r\nSet-Cookie: c=3;x\r\n"
            << QStringList() << ""
            << "c=3";
        // Just "Cookie:" is cut off, so the blank after it stays. The recorded call therefore
        // shows two blanks after the colon, and the caller's text keeps one.
        QTest::newRow("Cookie: prefix removed, one blank left")
            << std::optional<QString>("Cookie: a=1") << false << none << QStringList{"SetRequestHeader Cookie:  a=1"}
            << " a=1"
            << "";
        QTest::newRow("every prefix removed, any case")
            << std::optional<QString>("COOKIE:a=1; cookie:b=2") << false << none
            << QStringList{"SetRequestHeader Cookie: a=1; b=2"} << "a=1; b=2"
            << "";
        // An empty text is not the same as an omitted one: the first sends an empty Cookie header,
        // the second sends none.
        QTest::newRow("empty still sends the header")
            << std::optional<QString>("") << true << none << QStringList{"SetRequestHeader Cookie: "} << ""
            << "";
        // The old a=0 gives way to a=1, and the value "deleted" removes c altogether. Both the
        // caller's text and the response cookies end as "a=1".
        QTest::newRow("merge: new wins, deleted dropped")
            << std::optional<QString>("a=0; c=3") << true << "Set-Cookie: a=1\r\nSet-Cookie: c=deleted; path=/\r\n"
            << QStringList{"SetRequestHeader Cookie: a=0; c=3"} << "a=1"
            << "a=1";
        // Merging also tidies the text when the response sets nothing: the semicolon at the end
        // goes, and the response cookies receive the old cookies too.
        QTest::newRow("merge with nothing new")
            << std::optional<QString>("x=1;") << true << none << QStringList{"SetRequestHeader Cookie: x=1;"} << "x=1"
            << "x=1";
        // New cookies come first, followed by the old ones whose names were not set again. With
        // merging on, the response cookies hold this merged list and not just t=9.
        QTest::newRow("merge keeps old names not set again")
            << std::optional<QString>("s=1; t=2") << true << "Set-Cookie: t=9\r\n"
            << QStringList{"SetRequestHeader Cookie: s=1; t=2"} << "t=9; s=1"
            << "t=9; s=1";
        QTest::newRow("no merge") << std::optional<QString>("s=1") << false << "Set-Cookie: t=9\r\n"
                                  << QStringList{"SetRequestHeader Cookie: s=1"} << "s=1"
                                  << "t=9";
    }
    void cookies()
    {
        QFETCH(std::optional<QString>, cookies);
        QFETCH(bool, merge);
        QFETCH(QString, responseHeaders);
        QFETCH(QStringList, cookieCalls);
        QFETCH(QString, cookiesAfter);
        QFETCH(QString, responseCookies);
        FakeHttpTransports fakes;
        // Replaces the way the fake factory builds a transport, so the response headers are in
        // place before the client sends.
        fakes.make = [&] {
            auto t = std::make_shared<FakeHttpTransport>();
            t->headers = responseHeaders;
            return t;
        };
        QString c = cookies.value_or(QString());
        // A marker that no case expects back, so a row expecting "" proves that the client wrote
        // an empty value rather than leaving the variable alone.
        QString got = QStringLiteral("untouched");
        HttpClient(fakes.factory())
            .request(kUrl, 0, {}, cookies ? &c : nullptr, &got, nullptr, nullptr, nullptr, {}, {}, {}, {}, {}, {}, {},
                     nullptr, merge);
        QCOMPARE(callsStarting(*fakes.made().first(), "SetRequestHeader Cookie"), cookieCalls);
        QCOMPARE(c, cookiesAfter);
        QCOMPARE(got, responseCookies);
    }

    // The new text is taken first, then the old items whose names it does not set. Items are
    // separated by semicolons, and the result has none at its end.
    void mergeCookies_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("merged");
        QTest::newRow("new wins, deleted dropped") << "a=0; c=3"
                                                   << "a=1; c=deleted"
                                                   << "a=1";
        QTest::newRow("trailing semicolon") << "x=1;"
                                            << ""
                                            << "x=1";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        QTest::newRow("duplicates removed") << "a=1; a=1"
                                            << "b=2; b=2"
                                            << "b=2; a=1";
        // Only items equal in name and value are folded together; b=2 and b=3 have the same name
        // and both stay when they come from the new text.
        QTest::newRow("exact duplicates only") << ""
                                               << "b=2; b=2; b=3"
                                               << "b=2; b=3";
        // The old name is compared after trimming, so " a " counts as a and is replaced. Without
        // the trimming both items would survive.
        QTest::newRow("names trimmed") << " a =1"
                                       << "a=2"
                                       << "a=2";
        // An item without an equals sign is its own name: the new flag replaces the old one, and
        // x=1 follows as a name not set again.
        QTest::newRow("item without equals") << "flag; x=1"
                                             << "flag"
                                             << "flag; x=1";
        QTest::newRow("full-width blanks trimmed") << QString::fromUtf8("\u3000a=1\u3000") << ""
                                                   << "a=1";
    }
    void mergeCookies()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, merged);
        QString o = old;
        // The merged text is both returned and written into the first argument, so the call needs
        // a variable that may change.
        QCOMPARE(HttpClient::mergeCookies(o, fresh), merged);
        QCOMPARE(o, merged);
    }

    // A byte body takes precedence over a text body, but only if it is not empty. With neither,
    // the request is still sent with an empty text. The fake records bytes as hexadecimal, so
    // \x01\xff appears as 01ff.
    void bodies_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::addColumn<QString>("send");
        QTest::newRow("bytes win") << std::optional<QString>("abc") << std::optional<QByteArray>("\x01\xff")
                                   << "Send bytes 01ff";
        QTest::newRow("empty bytes: text")
            << std::optional<QString>("abc") << std::optional<QByteArray>("") << "Send text abc";
        QTest::newRow("nothing") << std::optional<QString>() << std::optional<QByteArray>() << "Send text ";
    }
    void bodies()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QByteArray>, bytes);
        QFETCH(QString, send);
        FakeHttpTransports fakes;
        HttpClient(fakes.factory()).request(kUrl, 1, text, nullptr, nullptr, nullptr, nullptr, nullptr, {}, bytes);
        QCOMPARE(callsStarting(*fakes.made().first(), "Send"), QStringList{send});
    }

    // Compares the complete list of calls, so this is the test that notices a changed order.
    // Timeouts and proxy come before Open; the option, credentials and headers come between Open
    // and Send. Among the headers, the proxy and Cookie ones precede the caller's own, and the
    // defaults come last.
    void callOrderWithProxyAndCredentials()
    {
        FakeHttpTransports fakes;
        QString cookies = QStringLiteral("k=v");
        QString headers = QStringLiteral("x-a: 1");
        HttpClient(fakes.factory())
            .request(kUrl, 1, QStringLiteral("q=1"), &cookies, nullptr, &headers, nullptr, nullptr, true, {},
                     QStringLiteral("10.0.0.1:8080"), 2, QStringLiteral("用户"), QStringLiteral("p:w"));
        // The four escaped bytes are 用户 in GBK, two for each character. The header carries this
        // encoding of "user:password", while SetCredentials gets the text itself; UTF-8 would give
        // a different Base64 text.
        const QString basic = QString::fromLatin1(QByteArray("\xd3\xc3\xbb\xa7:p:w").toBase64());
        QCOMPARE(
            fakes.made().first()->calls(),
            QStringList({"SetTimeouts 2000 2000 2000 2000", "SetProxy 2 10.0.0.1:8080", "Open POST " + kUrl,
                         "Option 6 0", "SetCredentials 用户 p:w 1",
                         "SetRequestHeader Proxy-Authorization: Basic " + basic, "SetRequestHeader Cookie: k=v",
                         "SetRequestHeader X-A: 1", "SetRequestHeader Accept: */*", "SetRequestHeader Referer: " + kUrl,
                         "SetRequestHeader Accept-Language: zh-cn", "SetRequestHeader User-Agent: " + kAgent,
                         "SetRequestHeader Content-Type: application/x-www-form-urlencoded", "Send text q=1"}));
    }

    void credentials_data()
    {
        QTest::addColumn<std::optional<QString>>("proxy");
        QTest::addColumn<std::optional<int>>("target");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("server credentials: no header")
            << std::optional<QString>("p:1") << std::optional<int>(0) << QStringList{"SetCredentials u pw 0"};
        // "dTpwdw==" is the Base64 form of "u:pw". The header is added for target 1 and left out
        // for target 0, though SetCredentials is called in both cases.
        QTest::newRow("target 1 adds the header")
            << std::optional<QString>("p:1") << std::optional<int>(1)
            << QStringList{"SetCredentials u pw 1", "SetRequestHeader Proxy-Authorization: Basic dTpwdw=="};
        // Without a proxy address the user and password are ignored, even though a target is
        // given. The omitted proxy in the next row behaves the same way.
        QTest::newRow("no proxy, no credentials")
            << std::optional<QString>("") << std::optional<int>(1) << QStringList();
        QTest::newRow("proxy omitted") << std::optional<QString>() << std::optional<int>() << QStringList();
    }
    void credentials()
    {
        QFETCH(std::optional<QString>, proxy);
        QFETCH(std::optional<int>, target);
        QFETCH(QStringList, calls);
        FakeHttpTransports fakes;
        HttpClient(fakes.factory())
            .request(kUrl, 0, {}, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, proxy, {}, QStringLiteral("u"),
                     QStringLiteral("pw"), target);
        const auto t = fakes.made().first();
        // The two filtered lists are joined, so the order between these calls is not checked here;
        // callOrderWithProxyAndCredentials() covers that.
        QStringList got = callsStarting(*t, "SetCredentials") + callsStarting(*t, "SetRequestHeader Proxy");
        QCOMPARE(got, calls);
        QCOMPARE(callsStarting(*t, "SetProxy").size(), proxy.value_or(QString()).isEmpty() ? 0 : 1);
        // The no-redirect argument is omitted here, so no option may be set; passing true is what
        // brings the Option call in the test above.
        QVERIFY(callsStarting(*t, "Option").isEmpty());
    }

    // Goes through four outcomes with one client: an error page, a failing send, no transport to
    // be had, and a transport given by the caller. The steps build on each other, as the number of
    // transports made is counted at the end.
    void responseAndFailures()
    {
        FakeHttpTransports fakes;
        fakes.make = [] {
            auto t = std::make_shared<FakeHttpTransport>();
            t->body = "page";
            t->headers = QStringLiteral("Content-Length: 4\r\n");
            t->statusCode = 404;
            return t;
        };
        HttpClient client(fakes.factory());
        QString headers, cookies;
        // A value that no request here reports, so it is possible to tell "written as 0" from "not
        // written".
        int status = -7;
        QCOMPARE(client.request(kUrl, 0, {}, nullptr, &cookies, nullptr, &headers, &status), QByteArray("page"));
        QCOMPARE(headers, QStringLiteral("Content-Length: 4\r\n"));
        QCOMPARE(status, 404); // an error page is returned like any other

        // A failing send: empty values, out variables written.
        fakes.make = [] {
            // The fake still has a body, so the empty result shows that nothing is taken from it
            // once sending has failed.
            auto t = std::make_shared<FakeHttpTransport>();
            t->body = "page";
            t->failSend = true;
            return t;
        };
        status = -7;
        cookies = QStringLiteral("old");
        QCOMPARE(client.request(kUrl, 0, {}, nullptr, &cookies, nullptr, &headers, &status), QByteArray());
        QCOMPARE(status, 0);
        QCOMPARE(headers, QString());
        QCOMPARE(cookies, QString());

        // No request object: nothing is written at all.
        fakes.failCreate = true;
        // In contrast to a failed send, which sets the status to 0, this leaves the status and all
        // four texts as they were.
        status = -7;
        QString c = QStringLiteral("a=1"), h = QStringLiteral("X: 1"), rc = QStringLiteral("rc"),
                rh = QStringLiteral("rh");
        QCOMPARE(client.request(kUrl, 0, {}, &c, &rc, &h, &rh, &status), QByteArray());
        QCOMPARE(status, -7);
        // Joining the four texts checks them at once; a change to any of them shows in the sum.
        QCOMPARE(c + h + rc + rh, QStringLiteral("a=1X: 1rcrh"));

        // A given request object is used and keeps its state between requests.
        auto given = std::make_shared<FakeHttpTransport>();
        given->body = "mine";
        QCOMPARE(
            client.request(kUrl, 0, {}, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {}, {}, {}, given),
            QByteArray("mine"));
        // failCreate is still set, so the answer "mine" can only come from the given transport.
        // The count stays at the two transports of the first two requests: the factory made none
        // for this one.
        QCOMPARE(fakes.made().size(), 2);
        QCOMPARE(callsStarting(*given, "Open").size(), 1);
    }

    void cancelFromAnotherThread()
    {
        FakeHttpTransports fakes;
        fakes.make = [] {
            auto t = std::make_shared<FakeHttpTransport>();
            // Makes the fake wait inside the request, which gives the test a moment at which
            // cancel() can interrupt it.
            t->blocking = true;
            t->body = "late";
            return t;
        };
        HttpClient client(fakes.factory());
        QByteArray result = "unset";
        std::thread worker([&] { result = client.request(kUrl); });
        // cancel() must meet a request that is already waiting. Called earlier, it would exercise
        // the refusal of a new request, which is checked separately below.
        QTRY_VERIFY(!fakes.made().isEmpty() && fakes.made().first()->isWaiting());
        client.cancel();
        // Joining comes before the comparison because the worker writes result; the join makes
        // that write complete and visible here. The initial "unset" shows that an empty answer was
        // really returned.
        worker.join();
        QCOMPARE(result, QByteArray());
        // A cancelled client sends nothing more.
        QCOMPARE(client.request(kUrl), QByteArray());
        // Still one Send after the second request, so a cancelled client stays cancelled.
        QCOMPARE(fakes.made().first()->calls().filter("Send").size(), 1);
    }

    // The same rules over libcurl against a server on 127.0.0.1.
    void realServerDefaultRequest()
    {
        LocalHttpServer server;
        server.setReply(LocalHttpServer::reply("{\"ok\":1}", "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"));
        HttpClient client(CurlHttpTransport::factory());
        const QString url = server.url(QStringLiteral("/weather_index/101280101.html?_=1586131200007"));
        QString responseHeaders, responseCookies;
        int status = 0;
        QCOMPARE(client.request(url, 0, {}, nullptr, &responseCookies, nullptr, &responseHeaders, &status),
                 QByteArray("{\"ok\":1}"));
        QCOMPARE(status, 200);
        // The body {"ok":1} is 8 bytes long, and the header text keeps its CRLF line ends.
        QVERIFY(responseHeaders.contains(QStringLiteral("Content-Length: 8\r\n")));
        QCOMPARE(responseCookies, QStringLiteral("a=1; b=2"));
        const QByteArray request = server.requests().value(0);
        QVERIFY(request.startsWith("GET /weather_index/101280101.html?_=1586131200007 HTTP/1.1\r\n"));
        // The full list is compared in order, so a header that libcurl adds by itself, apart from
        // Host, makes the test fail.
        const QList<QByteArray> expected{"Host: 127.0.0.1:" + QByteArray::number(server.port()), "Accept: */*",
                                         "Referer: " + url.toLatin1(), "Accept-Language: zh-cn",
                                         "User-Agent: " + kAgent.toLatin1()};
        QCOMPARE(headerLines(request), expected);
    }

    void realServerCookiesHeadersAndBody()
    {
        LocalHttpServer server;
        server.setReply(LocalHttpServer::reply("x", "Set-Cookie: a=1\r\nSet-Cookie: c=deleted\r\n"));
        HttpClient client(CurlHttpTransport::factory());
        // Begins with the "Cookie:" prefix, which the client has to remove; otherwise it would
        // turn up inside the header's value.
        QString cookies = QStringLiteral("Cookie: a=0; c=3");
        // Each line tests one rule on the wire: a given Accept replaces the default, keep-alive
        // among other lines is held back, and a header without a value still arrives. The last one
        // has a lone line feed in its value, which is not a line break for the client.
        QString headers = QStringLiteral("accept: text/html\r\nConnection: keep-alive\r\nX-Empty:\r\n"
                                         "X-Split: 1\nX-Injected: 2");
        // The length is given explicitly because the body starts with a zero byte, at which a
        // plain C string would end. The text "ignored" must give way to these bytes.
        QCOMPARE(client.request(server.url(), 1, QStringLiteral("ignored"), &cookies, nullptr, &headers, nullptr,
                                nullptr, {}, QByteArray("\x00\x01z", 3)),
                 QByteArray("x"));
        QCOMPARE(cookies, QStringLiteral("a=1"));
        const QByteArray request = server.requests().value(0);
        QVERIFY(request.startsWith("POST / HTTP/1.1\r\n"));
        QCOMPARE(headerValue(request, "Cookie"), QByteArray("a=0; c=3"));
        QCOMPARE(headerValue(request, "Accept"), QByteArray("text/html"));
        QCOMPARE(headerValue(request, "Connection"), QByteArray("<none>"));
        QCOMPARE(headerValue(request, "X-Empty"), QByteArray(""));
        QCOMPARE(headerValue(request, "Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // A lone line feed inside a value must not smuggle in a header of its own.
        QCOMPARE(headerValue(request, "X-Injected"), QByteArray("<none>"));
        // libcurl can add an Expect header to a request with a body; the server must not see one.
        QCOMPARE(headerValue(request, "Expect"), QByteArray("<none>"));
        // Seven bytes: the four that end the header block and the three of the body, with nothing
        // after them.
        QVERIFY(request.endsWith(QByteArray("\r\n\r\n\x00\x01z", 7)));

        // An empty cookie text still sends the header.
        QString empty;
        client.request(server.url(), 0, {}, &empty);
        QCOMPARE(headerValue(server.requests().value(1), "Cookie"), QByteArray(""));
    }

    // The local server plays the proxy. Names under .invalid do not resolve, so the default reply
    // "hello" can only arrive if the request went through the proxy. The absolute URL in the
    // request line is the form used towards a proxy.
    void realServerProxy()
    {
        LocalHttpServer proxy;
        HttpClient client(CurlHttpTransport::factory());
        QCOMPARE(client.request(QStringLiteral("http://weather.invalid/x"), 0, {}, nullptr, nullptr, nullptr, nullptr,
                                nullptr, {}, {}, QStringLiteral("127.0.0.1:%1").arg(proxy.port()), 5,
                                QStringLiteral("u"), QStringLiteral("pw")),
                 QByteArray("hello"));
        const QByteArray request = proxy.requests().value(0);
        QVERIFY(request.startsWith("GET http://weather.invalid/x HTTP/1.1\r\n"));
        QCOMPARE(headerValue(request, "Proxy-Authorization"), QByteArray("Basic dTpwdw=="));
    }

    // The first four rows expect the same outcome, an empty body and status 0. That includes the
    // half body: the ten bytes that did arrive are not handed out as if they were the page.
    void realServerFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("noRedirect");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("never answers") << int(LocalHttpServer::Mode::Silent) << false << QByteArray() << 0;
        QTest::newRow("closes half-way") << int(LocalHttpServer::Mode::HalfBody) << false << QByteArray() << 0;
        // A byte comes every 300 ms, so a limit on silence alone would not trigger with a timeout
        // of one second; the transfer as a whole needs a bound.
        QTest::newRow("trickles forever") << int(LocalHttpServer::Mode::Trickle) << false << QByteArray() << 0;
        QTest::newRow("redirect loop") << int(LocalHttpServer::Mode::RedirectLoop) << false << QByteArray() << 0;
        // With redirects switched off, the 302 is an ordinary answer whose body and status are
        // returned.
        QTest::newRow("redirect not followed")
            << int(LocalHttpServer::Mode::RedirectLoop) << true << QByteArray("moved") << 302;
    }
    void realServerFailures()
    {
        QFETCH(int, mode);
        QFETCH(bool, noRedirect);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The mode travels through the data table as an int and is turned back into the enum here.
        LocalHttpServer server{LocalHttpServer::Mode(mode)};
        HttpClient client(CurlHttpTransport::factory());
        int got = -1;
        QString headers;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(client.request(server.url(QStringLiteral("/loop")), 0, {}, nullptr, nullptr, nullptr, &headers, &got,
                                noRedirect, {}, {}, 1),
                 body);
        qInfo("ended after %lld ms", timer.elapsed());
        QCOMPARE(got, status);
        // The Location header is visible only where the redirect itself is the answer; after a
        // failed loop the header text does not contain it.
        QCOMPARE(headers.contains(QStringLiteral("Location: /loop")), status == 302);
        // One second per phase: far below the 15 s default, and never unbounded.
        QVERIFY(timer.elapsed() < 10000);
        // Following stops after ten redirects, which makes 11 requests with the first one. With
        // redirects off there is exactly one.
        if (mode == int(LocalHttpServer::Mode::RedirectLoop))
            QCOMPARE(server.requests().size(), noRedirect ? 1 : 11);
    }

    void certificatesAreChecked()
    {
        // An HTTPS server on 127.0.0.1 with a self-signed certificate: nothing may be requested.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() || !QFile::exists("/usr/bin/python3"))
            QSKIP("needs openssl and /usr/bin/python3");
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        QCOMPARE(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                               key, "-out", cert}),
                 0);
        // The script prints its port first and then "GET" for each request it handles. Both are
        // flushed at once, because output to a pipe is otherwise buffered and the test would wait
        // in vain.
        const char *script = R"PY(
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("GET", flush=True)
        self.send_response(200); self.send_header("Content-Length", "2"); self.end_headers(); self.wfile.write(b"ok")
    def log_message(self, *args): pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";
        QProcess server;
        server.start("/usr/bin/python3", {"-c", script, cert, key});
        QVERIFY(server.waitForReadyRead(10000));
        const int port = server.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        HttpClient client(CurlHttpTransport::factory());
        int status = -1;
        QCOMPARE(client.request(QStringLiteral("https://127.0.0.1:%1/").arg(port), 0, {}, nullptr, nullptr, nullptr,
                                nullptr, &status, {}, {}, {}, 5),
                 QByteArray());
        QCOMPARE(status, 0);
        // The result is not checked, as running into the 300 ms limit is the expected course. The
        // pause gives a "GET" line time to arrive before its absence is taken as proof.
        server.waitForReadyRead(300);
        QVERIFY(!server.readAllStandardOutput().contains("GET"));
        // serve_forever() does not return by itself, so the process has to be killed and then
        // waited for.
        server.kill();
        server.waitForFinished();
    }

    void realServerRefusedInput()
    {
        HttpClient client(CurlHttpTransport::factory());
        int status = -1;
        // Only http and https are fetched.
        QCOMPARE(
            client.request(QStringLiteral("file:///etc/hostname"), 0, {}, nullptr, nullptr, nullptr, nullptr, &status),
            QByteArray());
        QCOMPARE(status, 0);
        // A closed port.
        quint16 closed;
        {
            // Opens a server just to learn a free port; its destructor closes the socket at the
            // end of the block, so the connection below meets no listener.
            LocalHttpServer s;
            closed = s.port();
        }
        QCOMPARE(client.request(QStringLiteral("http://127.0.0.1:%1/").arg(closed), 0, {}, nullptr, nullptr, nullptr,
                                nullptr, &status),
                 QByteArray());
        QCOMPARE(status, 0);
    }

    // The sizes lie on both sides of the limit: exactly kMaxBody must come through whole, and one
    // byte more must lose just that byte. The last, 40 << 20, is 41943040 bytes.
    void longBodyIsCutAtTheLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("just fits") << CurlHttpTransport::kMaxBody;
        QTest::newRow("one byte over") << CurlHttpTransport::kMaxBody + 1;
        QTest::newRow("many megabytes over") << qsizetype(40 << 20);
    }
    void longBodyIsCutAtTheLimit()
    {
        QFETCH(qsizetype, size);
        // Every position has its own bytes, so a cut anywhere but the limit shows.
        QByteArray body(size, Qt::Uninitialized);
        // Neighbouring letters differ by a step of 7, so the text starts "aho", and the pattern
        // shifts by one every 4093 bytes. A lost or repeated block therefore does not line up with
        // the original.
        for (qsizetype i = 0; i < size; ++i)
            body[i] = char('a' + (i * 7 + i / 4093) % 26);
        LocalHttpServer server;
        server.setReply(LocalHttpServer::reply(body));
        HttpClient client(CurlHttpTransport::factory());
        int status = -1;
        const QByteArray got = client.request(server.url(), 0, {}, nullptr, nullptr, nullptr, nullptr, &status);
        // Reaching the limit is not a failure: the status is that of the answer, and the body is
        // its first kMaxBody bytes.
        QCOMPARE(status, 200);
        QCOMPARE(got.size(), std::min(size, CurlHttpTransport::kMaxBody));
        QVERIFY(got == body.left(CurlHttpTransport::kMaxBody));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_weather_httpclient.moc"
