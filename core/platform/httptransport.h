#pragma once
// One HTTP request object: configured, opened, sent synchronously, then read. A failing step
// raises nothing; after a failed send every read gives its empty value (no bytes, "", 0).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace hv {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Milliseconds for name resolution, connecting, sending and receiving.
    virtual void setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
    // "host:port" of a proxy server.
    virtual void setProxy(const QString &server) = 0;
    virtual void open(const QString &verb, const QString &url) = 0;
    virtual void setFollowRedirects(bool follow) = 0;
    // flags 0: the server's credentials, 1: the proxy's.
    virtual void setCredentials(const QString &user, const QString &password, int flags) = 0;
    virtual void setRequestHeader(const QString &name, const QString &value) = 0;
    virtual void sendText(const QString &body) = 0;
    virtual void sendBytes(const QByteArray &body) = 0;

    virtual QByteArray responseBody() const = 0;
    // Header lines of the final response, each ending in CR LF, without the status line.
    virtual QString allResponseHeaders() const = 0;
    virtual int status() const = 0;

    // May be called from any thread: a send in progress ends soon, failed.
    virtual void cancel() = 0;
};

// Makes a new request object; nullptr when none can be made.
using HttpTransportFactory = std::function<std::shared_ptr<HttpTransport>()>;

} // namespace hv
