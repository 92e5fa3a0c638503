#pragma once
#include "core/platform/httptransport.h"

#include <QList>
#include <QStringList>
#include <atomic>

namespace hv {

// HttpTransport on libcurl. Only http and https; certificates are always checked; no proxy
// from the environment; redirects followed up to 10 hops unless turned off.
class CurlHttpTransport : public HttpTransport {
public:
    // A response body is kept up to this size and the rest is not fetched: the only pages
    // fetched are tens of kilobytes, and reading a page costs about ten times its size in
    // memory. What a page needs sits at its start.
    static constexpr qsizetype kMaxBody = 4 << 20;

    CurlHttpTransport();
    ~CurlHttpTransport() override;

    void setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override;
    void setProxy(const QString &server) override;
    void open(const QString &verb, const QString &url) override;
    void setFollowRedirects(bool follow) override;
    void setCredentials(const QString &user, const QString &password, int flags) override;
    void setRequestHeader(const QString &name, const QString &value) override;
    void sendText(const QString &body) override;
    void sendBytes(const QByteArray &body) override;
    QByteArray responseBody() const override { return m_body; }
    QString allResponseHeaders() const override;
    int status() const override { return m_status; }
    void cancel() override { m_cancelled = true; }

    static HttpTransportFactory factory();

private:
    void perform(const QByteArray &body);
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onProgress(void *self, qint64, qint64, qint64, qint64);

    // Until setTimeouts: resolving unbounded, 60 s to connect, 30 s to send and receive, as the
    // Windows request object has it.
    int m_resolveMs = 0, m_connectMs = 60000, m_sendMs = 30000, m_receiveMs = 30000;
    QByteArray m_proxy;
    QByteArray m_verb, m_url;
    bool m_opened = false;
    bool m_follow = true;
    QByteArray m_user, m_password, m_proxyUser, m_proxyPassword;
    bool m_serverCredentials = false, m_proxyCredentials = false;
    QList<QByteArray> m_headers;

    QByteArray m_body;
    QStringList m_responseHeaders;
    int m_status = 0;
    bool m_tooBig = false;
    std::atomic_bool m_cancelled{false};
};

} // namespace hv
