/*
 * Replaces the network with objects that log calls and replay a preset response. The code under
 * test gets its transports from FakeHttpTransports::factory(), one per call; it configures and
 * sends them, and the reads give the preset values only once a send has succeeded. A mutex in each
 * transport guards the log and the flags that send(), release() and cancel() share, so a test can
 * steer a blocked send from another thread.
 */
#pragma once
#include "core/platform/httptransport.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <condition_variable>
#include <mutex>

namespace hv {

// Records every call in order ("Open GET http://…", "SetRequestHeader Accept: */*") and answers
// with the response set on it. With `blocking` set, a send waits until release() or cancel().
class FakeHttpTransport : public HttpTransport {
public:
    QByteArray body;
    QString headers;
    int statusCode = 200;
    bool failSend = false;
    bool blocking = false;

    void setTimeouts(int r, int c, int s, int v) override
    {
        record(QStringLiteral("SetTimeouts %1 %2 %3 %4").arg(r).arg(c).arg(s).arg(v));
    }
    void setProxy(const QString &server) override { record(QStringLiteral("SetProxy 2 ") + server); }
    void open(const QString &verb, const QString &url) override
    {
        // record() takes the mutex itself, and std::mutex is not recursive, so it has to finish
        // before the lock below is taken.
        record(QStringLiteral("Open ") + verb + u' ' + url);
        std::lock_guard lock(m_mutex);
        m_url = url;
    }
    void setFollowRedirects(bool follow) override { record(QStringLiteral("Option 6 ") + (follow ? u'1' : u'0')); }
    void setCredentials(const QString &user, const QString &password, int flags) override
    {
        record(QStringLiteral("SetCredentials %1 %2 %3").arg(user, password).arg(flags));
    }
    void setRequestHeader(const QString &name, const QString &value) override
    {
        record(QStringLiteral("SetRequestHeader ") + name + QStringLiteral(": ") + value);
        std::lock_guard lock(m_mutex);
        m_sentHeaders.append({name, value});
    }
    void sendText(const QString &b) override { send(QStringLiteral("Send text ") + b); }
    void sendBytes(const QByteArray &b) override
    {
        // Hex keeps binary bodies readable in the log: the bytes 01 FF are logged as "01ff".
        send(QStringLiteral("Send bytes ") + QString::fromLatin1(b.toHex()));
    }
    QByteArray responseBody() const override { return m_answered ? body : QByteArray(); }
    QString allResponseHeaders() const override { return m_answered ? headers : QString(); }
    int status() const override { return m_answered ? statusCode : 0; }
    void cancel() override
    {
        std::lock_guard lock(m_mutex);
        // Stays set, so a send that starts after the cancel fails too, without waiting.
        m_cancelled = true;
        m_wake.notify_all();
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }
    // Lets a test hold back release() or cancel() until the send has really blocked.
    bool isWaiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    QList<QPair<QString, QString>> sentHeaders() const
    {
        std::lock_guard lock(m_mutex);
        return m_sentHeaders;
    }
    QString url() const
    {
        std::lock_guard lock(m_mutex);
        return m_url;
    }

private:
    void record(const QString &call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
    }
    void send(const QString &call)
    {
        record(call);
        std::unique_lock lock(m_mutex);
        if (blocking) {
            m_waiting = true;
            // The wait gives up the mutex, which lets release(), cancel() and isWaiting() in; the
            // predicate also covers a release() that came before the send.
            m_wake.wait(lock, [this] { return m_released || m_cancelled; });
            m_waiting = false;
        }
        // A cancel wins over a release: with both set, the send counts as failed and the reads
        // give empty bytes, an empty string and 0.
        m_answered = !failSend && !m_cancelled;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QStringList m_calls;
    QList<QPair<QString, QString>> m_sentHeaders;
    QString m_url;
    bool m_answered = false, m_released = false, m_cancelled = false, m_waiting = false;
};

// Hands out request objects made by `make` (a fresh FakeHttpTransport by default) and keeps
// every one it made, so a test can look at what each request did.
class FakeHttpTransports {
public:
    std::function<std::shared_ptr<FakeHttpTransport>()> make = [] { return std::make_shared<FakeHttpTransport>(); };
    bool failCreate = false;

    HttpTransportFactory factory()
    {
        // The lambda holds a bare this, so this object must outlive every copy of the factory.
        return [this]() -> std::shared_ptr<HttpTransport> {
            std::lock_guard lock(m_mutex);
            if (failCreate)
                return nullptr;
            // Runs under the mutex, so a custom make must not call made().
            auto t = make();
            m_made.append(t);
            return t;
        };
    }
    QList<std::shared_ptr<FakeHttpTransport>> made() const
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<FakeHttpTransport>> m_made;
};

} // namespace hv
