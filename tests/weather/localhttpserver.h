/*
 * Runs a scripted HTTP peer for client tests. The constructor binds a loopback socket and starts
 * one thread, which accepts a connection, reads the request, stores it, acts out the mode and
 * closes the connection. Test code reaches the shared reply and request list through setReply()
 * and requests(), both guarded by m_mutex. Waits on sockets are cut into short polls that look at
 * m_stop, so the destructor can end the thread in any mode. A request is stored before its answer
 * goes out, so a client that has its answer finds its request in the list.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: one connection at a time on its own thread,
// recording each request as received and answering as its mode says.
#include <QByteArray>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class LocalHttpServer {
public:
    enum class Mode {
        Answer,       // the reply below, then close
        Silent,       // read the request, never answer
        HalfBody,     // promise 1000 bytes, send 10, close
        Trickle,      // headers, then one body byte every 300 ms, forever
        RedirectLoop, // 302 to the same path, every time
    };

    explicit LocalHttpServer(Mode mode = Mode::Answer) : m_mode(mode)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so tests running side by side do not collide;
        // getsockname() below reads back the one chosen.
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last: run() uses m_listen, and the members declared after m_thread are already
        // initialised once the constructor body runs.
        m_thread = std::thread([this] { run(); });
    }
    ~LocalHttpServer()
    {
        // The order matters: the flag ends the loops in run(), join() waits for them, and only
        // then may the descriptor they poll be closed.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    quint16 port() const { return m_port; }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    void setReply(const QByteArray &reply)
    {
        std::lock_guard lock(m_mutex);
        m_reply = reply;
    }
    // The headers argument must consist of complete lines, each ending in CRLF, because the blank
    // line that ends the header block follows it directly.
    static QByteArray reply(const QByteArray &body, const QByteArray &headers = QByteArray(), int status = 200)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }
    // Requests as received: request line, header lines and body.
    QList<QByteArray> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Polls in slices of 20 ms, so 300 ms is at most 15 polls and a stop is noticed within one
    // slice. True can also mean that the peer hung up, so callers must still check what recv() or
    // send() returns.
    bool waitFor(int fd, short events, int ms)
    {
        for (int waited = 0; waited < ms && !m_stop; waited += 20) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }
    bool sendAll(int fd, const QByteArray &data)
    {
        qsizetype sent = 0;
        while (sent < data.size() && waitFor(fd, POLLOUT, 5000)) {
            // A partial send resumes at the offset reached. MSG_NOSIGNAL turns a client that has
            // already closed into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return sent == data.size();
    }
    QByteArray readRequest(int fd)
    {
        QByteArray in;
        char buf[4096];
        // Total length to wait for, or -1 until the blank line has been seen. With the header
        // block ending at offset 100 and a Content-Length of 3, it becomes 100 + 4 + 3 = 107.
        qsizetype need = -1;
        while (waitFor(fd, POLLIN, 5000)) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, n);
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end >= 0 && need < 0) {
                need = end + 4;
                for (const QByteArray &line : in.left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        need += line.mid(15).trimmed().toLongLong();
                }
            }
            if (need >= 0 && in.size() >= need)
                break;
        }
        // On a timeout, a disconnect or a stop this is whatever came so far, possibly nothing, and
        // run() records it all the same.
        return in;
    }
    void run()
    {
        while (!m_stop) {
            if (!waitFor(m_listen, POLLIN, 100))
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            const QByteArray request = readRequest(fd);
            {
                // Locked in its own scope because the Answer case takes the same non-recursive
                // mutex again; holding it across the switch would deadlock.
                std::lock_guard lock(m_mutex);
                m_requests.append(request);
            }
            switch (m_mode) {
            case Mode::Answer: {
                std::lock_guard lock(m_mutex);
                sendAll(fd, m_reply);
                break;
            }
            case Mode::Silent:
                // Until the client gives up.
                while (!m_stop) {
                    char c;
                    // Bytes that still arrive are thrown away; a result of 0 or less means the
                    // client has closed or the connection broke.
                    if (waitFor(fd, POLLIN, 100) && ::recv(fd, &c, 1, 0) <= 0)
                        break;
                }
                break;
            case Mode::HalfBody:
                // The close after the switch then gives the client an end of stream 990 bytes
                // short of the promise.
                sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
                break;
            case Mode::Trickle:
                sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                while (!m_stop && sendAll(fd, "x")) {
                    char c;
                    // The wait is both the pause between two bytes and the way to notice that the
                    // client has gone.
                    if (waitFor(fd, POLLIN, 300) && ::recv(fd, &c, 1, 0) <= 0)
                        break;
                }
                break;
            case Mode::RedirectLoop:
                sendAll(fd, reply("moved", "Location: /loop\r\n", 302));
                break;
            }
            ::close(fd);
        }
    }

    Mode m_mode;
    int m_listen = -1;
    quint16 m_port = 0;
    // Atomic because the destructor sets it on the test's thread while run() reads it on its own.
    std::atomic_bool m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_reply = reply("hello");
    QList<QByteArray> m_requests;
};
