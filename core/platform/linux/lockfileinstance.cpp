/*
 * Keeps one running copy per user through an flock on a file in the first place that can take it,
 * or through a listening socket when no place can. tryAcquire walks the places in order: one that
 * is unusable is noted and passed over, while a lock held by another copy ends the search at once.
 * The holder then listens beside its lock file, and a later copy reaches it there through
 * askHolderToShow, which therefore has to come after tryAcquire.
 */
#include "core/platform/linux/lockfileinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "horavox.instance", QtWarningMsg)

namespace hv {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LockFileInstance::LockFileInstance(QList<Place> places, QString lastResort)
    : m_places(std::move(places)), m_lastResort(std::move(lastResort))
{
}

// Closing the descriptor drops the flock. The file stays behind, which is harmless to the next
// start, since the lock counts and not the file's existence.
LockFileInstance::~LockFileInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The order matters: copies meet only if they try the same places in the same order. With uid 1000
// and TMPDIR=/var/tmp/ the second place is /var/tmp/horavox-1000.
QList<LockFileInstance::Place> LockFileInstance::defaultPlaces()
{
    QList<Place> places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        places.append({runtime, false}); // the session's own folder, private by its making
    // Not QDir::tempPath(): it gives "" for a $TMPDIR that does not exist (yet).
    QString tmp = qEnvironmentVariable("TMPDIR");
    // A TMPDIR of "/" ends up empty here and so falls back to /tmp.
    while (tmp.endsWith(u'/'))
        tmp.chop(1);
    places.append(
        {(tmp.isEmpty() ? QStringLiteral("/tmp") : tmp) + QStringLiteral("/horavox-%1").arg(::getuid()), true});
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
        cache = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    if (!cache.isEmpty())
        places.append({cache + QStringLiteral("/horavox"), true});
    return places;
}

QString LockFileInstance::defaultLastResort()
{
    return QStringLiteral("@horavox-%1-yrdelt").arg(::getuid());
}

// True only for a real folder of this user with mode 0700. A folder found with another owner or
// mode is refused and left as it is, not repaired. lstat is used so that a symbolic link is seen
// as itself and not as its target.
bool LockFileInstance::ensurePrivateDir(const QString &dir, QString *why)
{
    const QByteArray path = QFile::encodeName(dir);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            if (why)
                *why = errorText(errno);
            return false;
        }
        // Parents are the user's own (the home folder) or shared ones that exist already.
        const QString parent = QFileInfo(dir).path();
        if (!QFileInfo::exists(parent) && !QDir().mkpath(parent)) {
            if (why)
                *why = QStringLiteral("cannot make ") + parent;
            return false;
        }
        // EEXIST is no failure: another copy may have made the folder since the lstat above. Only
        // this last folder gets 0700; parents made by mkpath get the default mode.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            if (why)
                *why = errorText(errno);
            return false;
        }
        // Made here or by a copy starting beside this one: judged like any folder found.
        if (::lstat(path.constData(), &st) != 0) {
            if (why)
                *why = errorText(errno);
            return false;
        }
    }
    QString wrong;
    // The mask 0777 leaves out setgid and sticky, so 02700 passes, while 0755 is refused as "mode
    // 755, not 700".
    if (S_ISLNK(st.st_mode))
        wrong = QStringLiteral("a symbolic link");
    else if (!S_ISDIR(st.st_mode))
        wrong = QStringLiteral("not a folder");
    else if (st.st_uid != ::getuid())
        wrong = QStringLiteral("owned by user %1").arg(st.st_uid);
    else if ((st.st_mode & 0777) != 0700)
        wrong = QStringLiteral("mode %1, not 700").arg(st.st_mode & 0777, 0, 8);
    if (why)
        *why = wrong;
    return wrong.isEmpty();
}

// False means that another copy was found. True usually means the lock is held, but also covers
// the case where nothing could hold one.
bool LockFileInstance::tryAcquire()
{
    // Opening the file again would clash with this process's own flock and look like another copy.
    if (m_held)
        return true;
    QStringList refused;
    for (const Place &place : m_places) {
        QString why;
        if (place.mustBePrivate && !ensurePrivateDir(place.dir, &why)) {
            refused << place.dir + QStringLiteral(" (") + why + u')';
            continue;
        }
        const QString path = place.dir + QStringLiteral("/yrdelt");
        // No symlink is followed: a lock file never lands where someone else pointed it.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            refused << path + QStringLiteral(" (") + errorText(errno) + u')';
            continue;
        }
        // Asked of the open descriptor, so the answer is about the very file that gets locked,
        // even if the path has changed meanwhile.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            refused << path + QStringLiteral(" (not a regular file)");
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, as close may overwrite errno.
            const int error = errno;
            ::close(fd);
            // Stop here: going on to the next place could win a lock there, and two copies would
            // run.
            if (error == EWOULDBLOCK) {
                m_lockPath = path;
                m_showPath = path + QStringLiteral(".sock"); // where the holder listens
                return false;
            }
            refused << path + QStringLiteral(" (") + errorText(error) + u')';
            continue;
        }
        if (!refused.isEmpty())
            qCInfo(lcInstance).noquote() << "single-instance lock in" << path
                                         << "as these could not hold it:" << refused.join(QStringLiteral(", "));
        m_fd = fd;
        m_held = true;
        m_lockPath = path;
        m_showPath = path + QStringLiteral(".sock");
        // onShowRequested is looked up when a request comes, so it may be set after the lock is
        // taken.
        m_requests.listen(m_showPath, [this] {
            if (onShowRequested)
                onShowRequested();
        });
        return true;
    }
    return tryLastResort(refused);
}

// Reached only when every place was refused; `refused` serves the log lines alone.
bool LockFileInstance::tryLastResort(const QStringList &refused)
{
    const QString folders = refused.join(QStringLiteral(", "));
    // The listening socket is the lock: the kernel frees the name when the process dies.
    if (m_requests.listen(m_lastResort, [this] {
            if (onShowRequested)
                onShowRequested();
        })) {
        m_held = true;
        m_lockPath = m_showPath = m_lastResort;
        qCWarning(lcInstance).noquote() << "no folder can hold the single-instance lock, so the socket" << m_lastResort
                                        << "holds it:" << folders;
        return true;
    }
    switch (ShowRequests::connectTo(m_lastResort)) {
    case ShowRequests::Listener::SameUser:
        // That connection was the holder's request to show already.
        m_lockPath = m_lastResort;
        qCWarning(lcInstance).noquote() << "another copy runs, holding the socket" << m_lastResort
                                        << "as no folder can hold the single-instance lock:" << folders;
        return false;
    case ShowRequests::Listener::OtherUser:
    case ShowRequests::Listener::None:
        break;
    }
    // Someone else's socket under our name (or none could be made) must not keep the clock from
    // starting.
    qCWarning(lcInstance).noquote() << "no private place for the single-instance lock, starting without one:" << folders
                                    << "and the socket" << m_lastResort;
    // m_held stays false, so another tryAcquire would search all places again.
    return true;
}

// After a holder was found through the last-resort socket m_showPath is still empty, so no second
// request goes out.
void LockFileInstance::askHolderToShow()
{
    if (!m_showPath.isEmpty())
        ShowRequests::send(m_showPath);
}

} // namespace hv
