#include "core/platform/linux/showrequests.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcInstance)

namespace hv {

namespace {
bool isAbstract(const QString &path)
{
    return path.startsWith(u'@');
}

// The address and its length; an abstract name is counted to its last byte, with no NUL after.
socklen_t addressOf(const QString &path, sockaddr_un *addr)
{
    QByteArray p = QFile::encodeName(path);
    if (isAbstract(path))
        p[0] = '\0';
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (p.size() < 2 || size_t(p.size()) >= sizeof addr->sun_path)
        return 0;
    std::memcpy(addr->sun_path, p.constData(), size_t(p.size()));
    return isAbstract(path) ? socklen_t(offsetof(sockaddr_un, sun_path) + size_t(p.size())) : socklen_t(sizeof *addr);
}
} // namespace

ShowRequests::~ShowRequests()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (!isAbstract(m_path))
            ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool ShowRequests::listen(const QString &path, std::function<void()> onRequest)
{
    sockaddr_un addr;
    const socklen_t len = addressOf(path, &addr);
    if (!len)
        return false;
    // A socket left by a copy that died is in the way; anything else at that name is not ours.
    struct stat st;
    if (!isAbstract(path) && ::lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(addr.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const mode_t old = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 4) != 0) {
        // An abstract name in use is the answer its caller asked for, not a fault.
        if (!isAbstract(path) || errno != EADDRINUSE)
            qCWarning(lcInstance, "cannot listen on %s (%s): starting the clock again will not bring it back",
                      qPrintable(path), std::strerror(errno));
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
    return connectTo(path) != Listener::None;
}

ShowRequests::Listener ShowRequests::connectTo(const QString &path)
{
    sockaddr_un addr;
    const socklen_t len = addressOf(path, &addr);
    if (!len)
        return Listener::None;
    // Not blocking: a listener whose queue is full (anyone may take an abstract name and never
    // accept) would hold the start-up for good. The holder accepts at once, so a short wait does.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Listener::None;
    int result = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), len);
        if (result == 0 || errno != EAGAIN)
            break;
        ::usleep(50'000);
    }
    Listener who = Listener::None;
    if (result == 0) {
        ucred peer{};
        socklen_t peerLen = sizeof peer;
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLen) == 0 && peer.uid == ::getuid();
        who = sameUser ? Listener::SameUser : Listener::OtherUser;
    }
    ::close(fd);
    return who;
}

} // namespace hv
