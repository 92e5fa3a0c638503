/*
 * A Unix stream socket used as a doorbell: the connection itself is the whole message, and no byte
 * is read or written. listen() binds the path and gives the descriptor to a notifier, which calls
 * acceptOne() from the event loop; send() just connects and closes.
 */
#include "core/platform/linux/showrequests.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcInstance)

namespace hv {

namespace {
bool addressOf(const QString &path, sockaddr_un *addr)
{
    const QByteArray p = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the memset supplies: with the
    // 108-byte sun_path of Linux, 107 bytes pass and 108 are refused.
    if (p.isEmpty() || size_t(p.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, p.constData(), size_t(p.size()));
    return true;
}
} // namespace

ShowRequests::~ShowRequests()
{
    // m_fd is set only once bind and listen have succeeded, so an object that failed to listen
    // removes no socket file here.
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool ShowRequests::listen(const QString &path, std::function<void()> onRequest)
{
    sockaddr_un addr;
    if (!addressOf(path, &addr))
        return false;
    // A socket left by a copy that died is in the way; anything else at that name is not ours.
    struct stat st;
    if (::lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(addr.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // bind creates the file under the umask: 0777 without 0077 leaves 0700, owner only. The umask
    // is process-wide, so it is put back at once.
    const mode_t old = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 4) != 0) {
        qCWarning(lcInstance, "cannot listen on %s (%s): starting the clock again will not bring it back",
                  addr.sun_path, std::strerror(errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_onRequest = std::move(onRequest);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptOne(); });
    return true;
}

void ShowRequests::acceptOne()
{
    const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
        return;
    // The kernel records the peer's credentials at connect, so they can be read even after send()
    // has closed its end.
    ucred peer{};
    socklen_t len = sizeof peer;
    const bool sameUser = ::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == ::getuid();
    ::close(c);
    if (sameUser && m_onRequest)
        m_onRequest();
}

bool ShowRequests::send(const QString &path)
{
    sockaddr_un addr;
    if (!addressOf(path, &addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Success means the connection was queued, not that acceptOne() has run.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace hv
