#pragma once
// One synchronous HTTP request with the program's request logic around the transport: method
// table, default headers, header-name capitalisation, cookie header, response cookies and
// their merge, proxy credentials and timeouts. A failure never throws: the body is empty.
#include "core/platform/httptransport.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace hv {

class HttpClient {
public:
    explicit HttpClient(HttpTransportFactory factory);

    // Every parameter after url may be omitted (std::nullopt / nullptr), which differs from an
    // empty or zero value. Pointers are the caller's in/out and out variables.
    QByteArray request(
        const QString &url, std::optional<int> method = std::nullopt, const std::optional<QString> &body = std::nullopt,
        QString *cookies = nullptr, QString *responseCookies = nullptr, QString *headers = nullptr,
        QString *responseHeaders = nullptr, int *status = nullptr, std::optional<bool> noRedirect = std::nullopt,
        const std::optional<QByteArray> &bodyBytes = std::nullopt, const std::optional<QString> &proxy = std::nullopt,
        std::optional<int> timeoutSeconds = std::nullopt, const std::optional<QString> &proxyUser = std::nullopt,
        const std::optional<QString> &proxyPassword = std::nullopt, std::optional<int> credentialTarget = std::nullopt,
        std::shared_ptr<HttpTransport> requestObject = nullptr, std::optional<bool> mergeCookies = std::nullopt,
        std::optional<bool> addDefaultHeaders = std::nullopt, std::optional<bool> capitaliseHeaderNames = std::nullopt);

    // May be called from any thread: the request in progress, and any later one, ends failed.
    void cancel();

    static QString verbOf(int method);
    // "user-agent: x" -> "User-Agent: x"; lines without a colon are dropped.
    static QString capitaliseHeaderNames(const QString &headers);
    // The cookies that the Set-Cookie lines of a header text set, joined by "; ".
    static QString cookiesOfResponse(const QString &responseHeaders);
    // New items win over old items of the same name; "=deleted" items go. oldCookies becomes
    // the result too.
    static QString mergeCookies(QString &oldCookies, const QString &newCookies);
    // ASCII and full-width spaces off both ends (tabs and line breaks stay).
    static QString trimSpaces(const QString &text);

private:
    HttpTransportFactory m_factory;
    std::mutex m_mutex;
    std::shared_ptr<HttpTransport> m_current;
    bool m_cancelled = false;
};

} // namespace hv
