/*
 * Runs one blocking HTTP exchange through a transport object that the caller or the factory
 * supplies. request() settles the verb, opens the transport, completes the header text, sets
 * credentials, cookies and headers, sends the body, then copies body, headers and status back to
 * the caller. The static helpers are plain text work on CR LF separated headers and "; " separated
 * cookies. request() and cancel() share the current transport and a cancelled flag under one
 * mutex; the flag is not reset, so a cancelled client stays cancelled.
 */
#include "weather/httpclient.h"

#include "core/textutil.h"

#include <QStringList>
#include <climits>

namespace hv {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}
} // namespace

HttpClient::HttpClient(HttpTransportFactory factory) : m_factory(std::move(factory)) {}

QString HttpClient::trimSpaces(const QString &text)
{
    // b and e close in on the kept range [b, e). The second loop stops at b, so a text of nothing
    // but spaces gives the empty text and no index leaves the range.
    qsizetype b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString HttpClient::verbOf(int method)
{
    static const char *const verbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    // A number outside 0 to 7 falls back to entry 0, so verbOf(9) gives "GET".
    return QString::fromLatin1(verbs[method >= 0 && method <= 7 ? method : 0]);
}

QString HttpClient::capitaliseHeaderNames(const QString &headers)
{
    QStringList kept;
    for (const QString &line : headers.split(kCrLf)) {
        const qsizetype colon = line.indexOf(u':');
        // This also removes the blank first line that request() leaves when it appends defaults to
        // an empty header text.
        if (colon < 0)
            continue;
        // Just the part before the first colon is split, so "x-my-id: a-b" becomes "X-My-Id: a-b".
        // Letters after the first of each piece keep their case.
        QStringList pieces = line.left(colon).split(u'-');
        for (QString &p : pieces) {
            // Two hyphens in a row give an empty piece, which has no first character to change.
            if (!p.isEmpty())
                p[0] = p[0].toUpper();
        }
        kept.append(pieces.join(u'-') + line.mid(colon));
    }
    return kept.join(kCrLf);
}

QString HttpClient::cookiesOfResponse(const QString &responseHeaders)
{
    static const QString setCookie = QStringLiteral("Set-Cookie:");
    QString cookies;
    for (const QString &line : responseHeaders.split(kCrLf)) {
        const qsizetype sep = line.indexOf(QStringLiteral(": "));
        if (sep < 0 || line.left(sep) != QLatin1String("Set-Cookie"))
            continue;
        QString cookie;
        if (line.contains(u';')) {
            // Cuts between the header name and the first semicolon, so "Set-Cookie: a=1; Path=/"
            // gives "a=1" after trimming and the attributes are not taken for cookies.
            const qsizetype start = line.indexOf(setCookie) + setCookie.size();
            const qsizetype end = line.indexOf(u';', start);
            cookie = end < 0 ? line.mid(start) : line.mid(start, end - start);
        } else {
            cookie = line;
            cookie.remove(setCookie, Qt::CaseInsensitive);
        }
        cookies += trimSpaces(cookie) + QStringLiteral("; ");
    }
    if (cookies.endsWith(QStringLiteral("; ")))
        cookies.chop(2);
    return cookies;
}

QString HttpClient::mergeCookies(QString &oldCookies, const QString &newCookies)
{
    // A text that ends in a bare semicolon gets a space, so its last item is cut at the same
    // separator as the others: "a=1;" gives "a=1".
    auto items = [](const QString &text) {
        QString t = trimSpaces(text);
        if (t.endsWith(u';'))
            t += u' ';
        // Empty items (from a trailing "; " or an empty text) name no cookie.
        return t.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    };
    auto nameOf = [](const QString &item) { return trimSpaces(item.section(u'=', 0, 0)); };

    // New items come first; old ones follow if no new item has their name. Old "a=1; b=2" with new
    // "a=3; b=deleted" gives the list "a=3", "b=deleted", and the filter below leaves "a=3".
    QStringList merged = items(newCookies);
    QStringList newNames;
    for (const QString &item : merged)
        newNames.append(nameOf(item));
    for (const QString &item : items(oldCookies)) {
        if (!newNames.contains(nameOf(item)))
            merged.append(item);
    }
    // A deletion marker has to stay in the list until this point, because it is what keeps the old
    // cookie of that name out. Exact repeats go too, the first one staying.
    QStringList result;
    for (const QString &item : merged) {
        if (!item.endsWith(QStringLiteral("=deleted")) && !result.contains(item))
            result.append(item);
    }
    oldCookies = result.join(QStringLiteral("; "));
    return oldCookies;
}

void HttpClient::cancel()
{
    // The lock keeps request() from resetting m_current during the call. It is held while the
    // transport cancels, so a transport must not call back into this client from there: the mutex
    // is not recursive.
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_current)
        m_current->cancel();
}

QByteArray HttpClient::request(const QString &url, std::optional<int> method, const std::optional<QString> &body,
                               QString *cookies, QString *responseCookies, QString *headers, QString *responseHeaders,
                               int *status, std::optional<bool> noRedirect, const std::optional<QByteArray> &bodyBytes,
                               const std::optional<QString> &proxy, std::optional<int> timeoutSeconds,
                               const std::optional<QString> &proxyUser, const std::optional<QString> &proxyPassword,
                               std::optional<int> credentialTarget, std::shared_ptr<HttpTransport> requestObject,
                               std::optional<bool> mergeCookiesFlag, std::optional<bool> addDefaultHeaders,
                               std::optional<bool> capitaliseNames)
{
    const bool merge = mergeCookiesFlag.value_or(true);
    const bool addDefaults = addDefaultHeaders.value_or(true);
    const bool capitalise = capitaliseNames.value_or(true);
    // Limited the same way as in verbOf(), since m is also compared with 1 (POST) below to decide
    // on Content-Type.
    const int m = method.value_or(0) >= 0 && method.value_or(0) <= 7 ? method.value_or(0) : 0;
    const QString verb = verbOf(m);

    // A transport passed in is used instead of a new one. With neither that nor a factory, the out
    // variables stay untouched.
    std::shared_ptr<HttpTransport> t = requestObject ? requestObject : (m_factory ? m_factory() : nullptr);
    if (!t)
        return QByteArray();
    {
        // The flag is tested and the transport published under one lock, so a cancel() from
        // another thread is either seen here or finds m_current set.
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return QByteArray();
        m_current = t;
    }

    const int seconds = timeoutSeconds.value_or(0);
    // -1 leaves the transport's own timeouts alone. Other values below 1, and an omitted one, mean
    // 15000 ms; 30 gives 30000. Values above INT_MAX / 1000 are capped before the multiplication
    // can overflow.
    if (seconds != -1) {
        const int ms = seconds < 1 ? 15000 : (seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000);
        t->setTimeouts(ms, ms, ms, ms);
    }
    const QString proxyServer = proxy.value_or(QString());
    if (!proxyServer.isEmpty())
        t->setProxy(proxyServer);
    t->open(verb, url);
    if (noRedirect.value_or(false))
        t->setFollowRedirects(false);

    QString localHeaders;
    // hdr stands for the caller's own text when there is one, so added defaults and capitalised
    // names show up in that variable afterwards.
    QString &hdr = headers ? *headers : localHeaders;
    if (addDefaults) {
        const struct {
            const char *name;
            QString line;
            bool postOnly;
        } defaults[] = {
            {"Accept:", QStringLiteral("Accept: */*"), false},
            {"Referer:", QStringLiteral("Referer: ") + url, false},
            {"Accept-Language:", QStringLiteral("Accept-Language: zh-cn"), false},
            {"User-Agent:", QStringLiteral("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"), false},
            {"Content-Type:", QStringLiteral("Content-Type: application/x-www-form-urlencoded"), true},
        };
        for (const auto &d : defaults) {
            if (d.postOnly && m != 1)
                continue;
            // A line the caller wrote, in whatever letter case, keeps the default of that name
            // out. The CR LF goes in front, separating the new line from the text before it.
            if (!hdr.contains(QLatin1String(d.name), Qt::CaseInsensitive))
                hdr += kCrLf + d.line;
        }
    }
    if (capitalise)
        hdr = capitaliseHeaderNames(hdr);

    const QString user = proxyUser.value_or(QString());
    if (!proxyServer.isEmpty() && !user.isEmpty()) {
        const int target = credentialTarget.value_or(1);
        const QString password = proxyPassword.value_or(QString());
        t->setCredentials(user, password, target);
        if (target == 1)
            t->setRequestHeader(QStringLiteral("Proxy-Authorization"),
                                QStringLiteral("Basic ") +
                                    QString::fromLatin1(toGbk(user + u':' + password).toBase64()));
    }

    if (cookies) {
        // The cookies may arrive as a whole header line. The name is cut out of the caller's
        // variable itself, so the later merge starts from bare items.
        if (!cookies->isEmpty() && cookies->contains(QLatin1String("Cookie:"), Qt::CaseInsensitive))
            cookies->remove(QStringLiteral("Cookie:"), Qt::CaseInsensitive);
        t->setRequestHeader(QStringLiteral("Cookie"), *cookies);
    }

    // Splits at the first colon, so a value such as a URL keeps its own colons.
    auto setLine = [&](const QString &line) {
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0)
            t->setRequestHeader(trimSpaces(line.left(colon)), trimSpaces(line.mid(colon + 1)));
    };
    if (!hdr.contains(kCrLf)) {
        setLine(hdr);
    } else {
        for (const QString &line : hdr.split(kCrLf)) {
            const qsizetype colon = line.indexOf(u':');
            if (colon >= 0 && trimSpaces(line.left(colon)) == QLatin1String("Connection") &&
                trimSpaces(line.mid(colon + 1)) == QLatin1String("keep-alive"))
                continue;
            setLine(line);
        }
    }

    // Bytes win over text, but an empty byte array counts as none. With neither given, an empty
    // text is sent.
    if (bodyBytes && !bodyBytes->isEmpty())
        t->sendBytes(*bodyBytes);
    else
        t->sendText(body.value_or(QString()));

    const QByteArray result = t->responseBody();
    const QString allHeaders = t->allResponseHeaders();
    if (responseHeaders)
        *responseHeaders = allHeaders;
    if (status)
        *status = t->status();

    QString newCookies = cookiesOfResponse(allHeaders);
    // After a merge, responseCookies receives the full merged set; otherwise just the cookies of
    // this response.
    if (merge && cookies) {
        mergeCookies(*cookies, newCookies);
        newCookies = *cookies;
    }
    if (responseCookies)
        *responseCookies = newCookies;

    std::lock_guard lock(m_mutex);
    m_current.reset();
    return result;
}

} // namespace hv
