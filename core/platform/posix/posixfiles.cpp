#include "core/platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcFiles, "horavox.config", QtWarningMsg)

namespace hv {

namespace {

std::function<int(FileStep)> &faultHook()
{
    static std::function<int(FileStep)> hook;
    return hook;
}

// The errno a test wants this step to fail with, or 0.
int injected(FileStep step)
{
    const auto &hook = faultHook();
    return hook ? hook(step) : 0;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

// Closes the descriptor whatever happens; keeps errno of the first failure.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // close() can report a write the kernel could not complete (NFS, quota); it counts.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (const int e = injected(FileStep::Close)) {
            ::close(fd);
            errno = e;
            return false;
        }
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char *data, qint64 size, FileStep step)
{
    if (const int e = injected(step)) {
        errno = e;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool syncFd(int fd)
{
    if (const int e = injected(FileStep::Sync)) {
        errno = e;
        return false;
    }
    return ::fsync(fd) == 0;
}

// Six letters, mixed so that no ordinary word ("backup", "Backup", "BACKUP") has this shape.
bool isTemporarySuffix(const QString &s)
{
    if (s.size() != 6)
        return false;
    int upper = 0;
    for (QChar c : s) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            ++upper;
        else if (!(c.unicode() >= 'a' && c.unicode() <= 'z'))
            return false;
    }
    const bool capitalised = upper == 1 && s[0].isUpper();
    return upper > 0 && upper < 6 && !capitalised;
}

QString temporarySuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (;;) {
        QString s;
        for (int i = 0; i < 6; ++i)
            s += QLatin1Char(letters[QRandomGenerator::global()->bounded(52)]);
        if (isTemporarySuffix(s))
            return s;
    }
}

void logFailure(const QString &path, const char *what)
{
    const int err = errno;
    qCWarning(lcFiles, "%s could not be written (%s: %s)", qPrintable(QDir::toNativeSeparators(path)), what,
              strerror(err));
    errno = err;
}

// The file keeps its inode; space for the new length is reserved first so a full disk fails
// before anything is overwritten.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    if (const int e = injected(FileStep::WriteInPlace)) {
        errno = e;
        logFailure(path, "rewrite in place");
        return false;
    }
    Fd fd(::open(native(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        logFailure(path, "rewrite in place");
        return false;
    }
    if (bytes.size() > st.st_size && ::fallocate(fd.get(), 0, 0, bytes.size()) != 0 && errno != EOPNOTSUPP) {
        logFailure(path, "reserve space");
        return false;
    }
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), FileStep::Write) ||
        ::ftruncate(fd.get(), bytes.size()) != 0 || !syncFd(fd.get()) || !fd.close()) {
        logFailure(path, "rewrite in place");
        return false;
    }
    return true;
}

// The folder's group is its owner's own: the owner's primary group, listing no one else.
bool groupIsOwnersAlone(const struct stat &st)
{
    std::vector<char> buf(16384);
    passwd pw{};
    passwd *owner = nullptr;
    if (::getpwuid_r(st.st_uid, &pw, buf.data(), buf.size(), &owner) != 0 || !owner || owner->pw_gid != st.st_gid)
        return false;
    const std::string ownerName = owner->pw_name;
    group gr{};
    group *g = nullptr;
    if (::getgrgid_r(st.st_gid, &gr, buf.data(), buf.size(), &g) != 0 || !g)
        return false;
    for (char **m = g->gr_mem; *m; ++m) {
        if (ownerName != *m)
            return false;
    }
    return true;
}

enum class Sharing { Private, Sticky, Open };

Sharing sharingOf(const struct stat &folder)
{
    const uid_t me = ::geteuid();
    // Its owner may change its mode at will.
    if (folder.st_uid != me && folder.st_uid != 0)
        return Sharing::Open;
    const bool othersWrite = (folder.st_mode & S_IWOTH) || ((folder.st_mode & S_IWGRP) && !groupIsOwnersAlone(folder));
    if (!othersWrite)
        return Sharing::Private;
    return (folder.st_mode & S_ISVTX) ? Sharing::Sticky : Sharing::Open;
}

QString folderProblem(const QString &folder, const struct stat &st)
{
    return st.st_uid != ::geteuid() && st.st_uid != 0 ? QStringLiteral("%1 belongs to another user").arg(folder)
                                                      : QStringLiteral("other users can write %1").arg(folder);
}

} // namespace

QString sharedPlaceProblem(const QString &path)
{
    const uid_t me = ::geteuid();
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Links on the way, as written: one in a folder others can write may have been put there by them.
    for (QString p = file; p != u'/' && !p.isEmpty(); p = QFileInfo(p).path()) {
        struct stat link, parent;
        if (::lstat(native(p).constData(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == me)
            continue;
        const QString folder = QFileInfo(p).path();
        if (::stat(native(folder).constData(), &parent) == 0 && sharingOf(parent) != Sharing::Private)
            return QStringLiteral("%1 is another user's link in a folder other users can write").arg(p);
    }
    // The folders themselves, from the file's up to the root.
    const QString real = QFileInfo(QFileInfo(file).path()).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("%1 cannot be found").arg(QFileInfo(file).path());
    for (QString d = real;; d = QFileInfo(d).path()) {
        struct stat st;
        if (::stat(native(d).constData(), &st) != 0)
            return QStringLiteral("%1 cannot be examined").arg(d);
        const Sharing sharing = sharingOf(st);
        if (sharing == Sharing::Open)
            return folderProblem(d, st);
        if (sharing == Sharing::Sticky && d == real) {
            // Others cannot replace what is ours there, but could put the file there first.
            struct stat own;
            const QString name = real + u'/' + QFileInfo(file).fileName();
            if (::lstat(native(name).constData(), &own) != 0 || own.st_uid != me)
                return QStringLiteral("other users can write %1 and %2 is not this user's own").arg(d, name);
        }
        if (d == u'/')
            break;
    }
    return {};
}

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

qint64 wallClockNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

FileIdentity fileIdentity(const QString &path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

FileContents readFile(const QString &path, qint64 maxBytes)
{
    FileContents out;
    out.readStartNs = wallClockNs();
    if (const int e = injected(FileStep::Read)) {
        out.state = e == ENOENT ? FileState::Missing : FileState::Unreadable;
        return out;
    }
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        out.state = errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
        return out;
    }
    out.state = FileState::Unreadable;
    struct stat before;
    if (::fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maxBytes)
        return out;
    // One byte more than the size, so the end shows without growing (and copying) the buffer.
    QByteArray bytes(qsizetype(before.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    // Read to the end, not to the size seen before: the file may grow meanwhile (up to the cap).
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes)
                break;
            bytes.resize(qMin<qint64>(maxBytes + 1, qMax<qint64>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return out;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return out;
    bytes.truncate(got);
    struct stat after;
    if (::fstat(fd.get(), &after) != 0)
        return out;
    out.state = FileState::Read;
    out.bytes = bytes;
    out.identity = identityOf(after);
    return out;
}

QByteArray readFileBytes(const QString &path, qint64 maxBytes)
{
    FileContents c = readFile(path, maxBytes);
    return c.state == FileState::Read ? c.bytes : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    // Write through a symbolic link to its target, as an editor does, rather than replace the link.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    struct stat old;
    const bool hadOld = ::stat(native(target).constData(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        errno = EISDIR;
        logFailure(path, "not a regular file");
        return false;
    }
    // A file the user made read-only stays as it is, as an editor would leave it.
    if (hadOld && ::faccessat(AT_FDCWD, native(target).constData(), W_OK, AT_EACCESS) != 0) {
        logFailure(path, "open for writing");
        return false;
    }

    QString temp;
    int fdNum = -1;
    int err = 0;
    for (int attempt = 0; attempt < 100 && fdNum < 0; ++attempt) {
        temp = target + u'.' + temporarySuffix();
        if ((err = injected(FileStep::CreateTemp)) != 0)
            break;
        fdNum = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                       hadOld ? (old.st_mode & 0777) : 0666);
        err = fdNum < 0 ? errno : 0;
        if (fdNum < 0 && err != EEXIST)
            break;
    }
    if (fdNum < 0) {
        errno = err;
        // A folder that takes no new file, holding a file that may be written: rewrite in place.
        if (hadOld && (err == EACCES || err == EPERM))
            return rewriteInPlace(target, bytes);
        logFailure(path, "create a temporary file");
        return false;
    }

    Fd fd(fdNum);
    const QByteArray tempName = native(temp);
    const auto fail = [&](const char *what) {
        const int saved = errno;
        ::unlink(tempName.constData());
        errno = saved;
        logFailure(path, what);
        return false;
    };
    // The umask may have taken bits the old file had.
    if (hadOld && ::fchmod(fd.get(), old.st_mode & 07777) != 0 && errno != EPERM)
        return fail("set the mode");
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), FileStep::Write))
        return fail("write");
    if (!syncFd(fd.get()))
        return fail("sync");
    if (!fd.close())
        return fail("close");
    if (const int e = injected(FileStep::Rename)) {
        errno = e;
        return fail("rename");
    }
    if (::rename(tempName.constData(), native(target).constData()) != 0)
        return fail("rename");
    // The rename itself lives in the folder; sync it too (best effort: not every file system can).
    const int dirFd = ::open(native(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int removeWriteLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray prefix = native(info.fileName() + u'.');
    const QByteArray folder = native(info.absolutePath());
    // A plain listing: a name filter would compile a regular expression at every start.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (!name.starts_with(std::string_view(prefix.constData(), prefix.size())) ||
            !isTemporarySuffix(QString::fromLocal8Bit(name.substr(prefix.size()))))
            continue;
        const QByteArray full = folder + '/' + e->d_name;
        struct stat st;
        // Only our own plain files: never follow a link, never touch another user's file.
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
            continue;
        if (::unlink(full.constData()) == 0) {
            ++removed;
            qCInfo(lcFiles, "removed %s, left by an interrupted write", full.constData());
        }
    }
    ::closedir(dir);
    return removed;
}

void setFileFaultForTesting(std::function<int(FileStep)> fault)
{
    faultHook() = std::move(fault);
}

} // namespace hv
