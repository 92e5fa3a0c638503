#include "core/platform/linux/curlhttptransport.h"
#include "core/platform/sharedlibrary.h"

#include <QLoggingCategory>
#include <QUrl>
// The calls go through a table of pointers, which the option type checks cannot follow.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

Q_LOGGING_CATEGORY(lcHttp, "horavox.http", QtWarningMsg)

namespace hv {

namespace {

// libcurl and the thirty-odd libraries under it (TLS, Kerberos, LDAP, SSH ...) are loaded at the
// first request: linked in, they cost start-up time and memory on every run, and many runs
// never fetch the weather.
#define HV_CURL_FUNCTIONS(X)                                                                                           \
    X(curl_easy_cleanup)                                                                                               \
    X(curl_easy_getinfo)                                                                                               \
    X(curl_easy_init)                                                                                                  \
    X(curl_easy_perform)                                                                                               \
    X(curl_easy_setopt)                                                                                                \
    X(curl_easy_strerror)                                                                                              \
    X(curl_global_init)                                                                                                \
    X(curl_slist_append)                                                                                               \
    X(curl_slist_free_all)

struct CurlApi {
#define HV_CURL_FN(name) decltype(&::name) name = nullptr;
    HV_CURL_FUNCTIONS(HV_CURL_FN)
#undef HV_CURL_FN
};

// Thread-safe; null when libcurl is missing or lacks a function (said once).
const CurlApi *loadCurl()
{
    static const CurlApi *api = []() -> const CurlApi * {
        static CurlApi a;
        const LibraryFunction functions[] = {
#define HV_CURL_FN(name) {#name, reinterpret_cast<void **>(&a.name)},
            HV_CURL_FUNCTIONS(HV_CURL_FN)
#undef HV_CURL_FN
        };
        QString problem;
        if (!openLibrary("libcurl.so.4", functions, LibraryScope::Local, &problem)) {
            qCWarning(lcHttp).noquote() << "no libcurl, so no weather:" << problem;
            return nullptr;
        }
        // Runs once, before any handle exists, as libcurl requires.
        a.curl_global_init(CURL_GLOBAL_DEFAULT);
        return &a;
    }();
    return api;
}

// A header line must not carry a line break: it would start a header of the caller's choosing.
bool isHeaderSafe(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    }
    return true;
}

struct CurlHandle {
    explicit CurlHandle(const CurlApi &api) : curl(api) {}
    ~CurlHandle()
    {
        curl.curl_slist_free_all(headers);
        if (h)
            curl.curl_easy_cleanup(h);
    }
    const CurlApi &curl;
    CURL *h = curl.curl_easy_init();
    curl_slist *headers = nullptr;
};

} // namespace

CurlHttpTransport::CurlHttpTransport() = default;

CurlHttpTransport::~CurlHttpTransport() = default;

HttpTransportFactory CurlHttpTransport::factory()
{
    return [] { return std::make_shared<CurlHttpTransport>(); };
}

void CurlHttpTransport::setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs)
{
    m_resolveMs = qMax(0, resolveMs);
    m_connectMs = qMax(0, connectMs);
    m_sendMs = qMax(0, sendMs);
    m_receiveMs = qMax(0, receiveMs);
}

void CurlHttpTransport::setProxy(const QString &server)
{
    m_proxy = server.toUtf8();
}

void CurlHttpTransport::open(const QString &verb, const QString &url)
{
    m_verb = verb.toLatin1();
    bool ascii = true;
    for (QChar c : url)
        ascii = ascii && c.unicode() > 0x20 && c.unicode() < 0x7F;
    m_url = ascii ? url.toLatin1() : QUrl(url, QUrl::TolerantMode).toEncoded();
    m_opened = true;
    m_headers.clear();
    m_body.clear();
    m_responseHeaders.clear();
    m_status = 0;
}

void CurlHttpTransport::setFollowRedirects(bool follow)
{
    m_follow = follow;
}

void CurlHttpTransport::setCredentials(const QString &user, const QString &password, int flags)
{
    if (flags == 1) {
        m_proxyUser = user.toUtf8();
        m_proxyPassword = password.toUtf8();
        m_proxyCredentials = true;
    } else if (flags == 0) {
        m_user = user.toUtf8();
        m_password = password.toUtf8();
        m_serverCredentials = true;
    }
}

void CurlHttpTransport::setRequestHeader(const QString &name, const QString &value)
{
    if (!m_opened || name.isEmpty() || name.contains(u':') || name.contains(u' ') || !isHeaderSafe(name) ||
        !isHeaderSafe(value))
        return;
    // A later value for the same name replaces the earlier one, as the platform object does.
    const QByteArray n = name.toUtf8();
    m_headers.removeIf([&](const QByteArray &line) {
        return line.size() > n.size() && qstrnicmp(line.constData(), n.constData(), n.size()) == 0 &&
               (line[n.size()] == ':' || line[n.size()] == ';');
    });
    // "Name;" is libcurl's way to send a header with an empty value.
    m_headers.append(value.isEmpty() ? n + ';' : n + ": " + value.toUtf8());
}

void CurlHttpTransport::sendText(const QString &body)
{
    perform(body.toUtf8());
}

void CurlHttpTransport::sendBytes(const QByteArray &body)
{
    perform(body);
}

QString CurlHttpTransport::allResponseHeaders() const
{
    QString all;
    for (const QString &line : m_responseHeaders)
        all += line + QStringLiteral("\r\n");
    return all;
}

size_t CurlHttpTransport::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlHttpTransport *>(self);
    const size_t n = size * count;
    if (t->m_body.size() + qsizetype(n) > kMaxBody) {
        t->m_body.append(data, kMaxBody - t->m_body.size());
        t->m_tooBig = true;
        return 0; // ends the transfer; perform() keeps what came
    }
    t->m_body.append(data, qsizetype(n));
    return n;
}

size_t CurlHttpTransport::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlHttpTransport *>(self);
    const size_t n = size * count;
    QByteArray line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Each response (a redirect, a proxy's answer) starts with its status line; keep the last.
    if (line.startsWith("HTTP/"))
        t->m_responseHeaders.clear();
    else if (!line.isEmpty())
        t->m_responseHeaders.append(QString::fromLatin1(line));
    return n;
}

int CurlHttpTransport::onProgress(void *self, qint64, qint64, qint64, qint64)
{
    return static_cast<CurlHttpTransport *>(self)->m_cancelled ? 1 : 0;
}

void CurlHttpTransport::perform(const QByteArray &body)
{
    m_body.clear();
    m_responseHeaders.clear();
    m_status = 0;
    m_tooBig = false;
    if (!m_opened || m_cancelled)
        return;
    const CurlApi *api = loadCurl();
    if (!api)
        return;
    const CurlApi &curl = *api;
    CurlHandle c(curl);
    if (!c.h)
        return;
    CURL *h = c.h;
    curl.curl_easy_setopt(h, CURLOPT_URL, m_url.constData());
    curl.curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Header names arrive as the server wrote them, which the cookie rules depend on.
    curl.curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl.curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, m_follow ? 1L : 0L);
    curl.curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // Only the proxy given here; none from the environment.
    curl.curl_easy_setopt(h, CURLOPT_PROXY, m_proxy.constData());

    // libcurl's connect timeout covers name resolution too.
    const long connectMs = m_connectMs > 0 ? long(m_resolveMs) + m_connectMs : 0;
    curl.curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    // Sending and receiving end when no byte has moved for the longer of their timeouts.
    const int idleMs = qMax(m_sendMs, m_receiveMs);
    if (idleMs > 0) {
        curl.curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long((idleMs + 999) / 1000));
    }
    // A server that trickles a byte now and then is still cut off after all phases together.
    if (m_resolveMs > 0 && m_connectMs > 0 && m_sendMs > 0 && m_receiveMs > 0)
        curl.curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(m_resolveMs) + m_connectMs + m_sendMs + m_receiveMs);

    if (m_serverCredentials) {
        curl.curl_easy_setopt(h, CURLOPT_USERNAME, m_user.constData());
        curl.curl_easy_setopt(h, CURLOPT_PASSWORD, m_password.constData());
        curl.curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    if (m_proxyCredentials) {
        curl.curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, m_proxyUser.constData());
        curl.curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, m_proxyPassword.constData());
        curl.curl_easy_setopt(h, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
    }

    if (m_verb == "HEAD") {
        curl.curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (m_verb == "GET" && body.isEmpty()) {
        curl.curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl.curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl.curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.constData());
        if (m_verb != "POST")
            curl.curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, m_verb.constData());
    }

    // Send only the headers asked for: libcurl's own Accept, Content-Type and Expect stay out.
    auto has = [&](const char *name) {
        const qsizetype n = qstrlen(name);
        for (const QByteArray &line : m_headers) {
            if (line.size() > n && qstrnicmp(line.constData(), name, n) == 0 && (line[n] == ':' || line[n] == ';'))
                return true;
        }
        return false;
    };
    for (const QByteArray &line : m_headers)
        c.headers = curl.curl_slist_append(c.headers, line.constData());
    for (const char *name : {"Accept", "Content-Type", "Expect"}) {
        if (!has(name))
            c.headers = curl.curl_slist_append(c.headers, QByteArray(name).append(':').constData());
    }
    curl.curl_easy_setopt(h, CURLOPT_HTTPHEADER, c.headers);

    curl.curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlHttpTransport::onBody);
    curl.curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl.curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlHttpTransport::onHeader);
    curl.curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl.curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl.curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlHttpTransport::onProgress);
    curl.curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

    const CURLcode rc = curl.curl_easy_perform(h);
    if (rc == CURLE_WRITE_ERROR && m_tooBig) {
        qCInfo(lcHttp) << "response cut at" << kMaxBody << "bytes:" << m_url;
    } else if (rc != CURLE_OK) {
        // One line a request, and requests come only from a start, a refresh or a new city.
        qCWarning(lcHttp, "request to %s failed (%s); the weather line stays without values until the next refresh",
                  qPrintable(QUrl::fromEncoded(m_url).adjusted(QUrl::RemoveQuery).toString()),
                  curl.curl_easy_strerror(rc));
        m_body.clear();
        m_responseHeaders.clear();
        m_status = 0;
        return;
    }
    long code = 0;
    curl.curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    m_status = int(code);
}

} // namespace hv
