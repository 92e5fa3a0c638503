#include "core/platform/linux/lockfileinstance.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hv {

LockFileInstance::LockFileInstance(QString path) : m_path(std::move(path)) {}

LockFileInstance::~LockFileInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString LockFileInstance::defaultPath()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath() + QStringLiteral("/horavox-%1").arg(::getuid());
    QDir().mkpath(dir);
    return dir + QStringLiteral("/yrdelt");
}

bool LockFileInstance::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock must not keep the clock from starting
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_requests.listen(m_path + QStringLiteral(".sock"), [this] {
        if (onShowRequested)
            onShowRequested();
    });
    return true;
}

void LockFileInstance::askHolderToShow()
{
    ShowRequests::send(m_path + QStringLiteral(".sock"));
}

} // namespace hv
