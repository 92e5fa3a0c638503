#pragma once
// Plain file access; a failure gives empty bytes or false, never an exception and never a wait.
#include <QByteArray>
#include <QString>

#include <functional>

namespace hv {

// What tells one version of a file from another without reading it.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

enum class FileState { Read, Missing, Unreadable };

struct FileContents {
    FileState state = FileState::Missing;
    QByteArray bytes;
    FileIdentity identity;  // of the version that was read
    qint64 readStartNs = 0; // wall clock just before reading, to tell a settled file from one just written
};

bool fileExists(const QString &path);
FileIdentity fileIdentity(const QString &path);
qint64 wallClockNs();

// Only a regular file is read, opened without blocking (a FIFO or device never is), and only
// when it is at most maxBytes long; anything else is Unreadable.
FileContents readFile(const QString &path, qint64 maxBytes);

inline constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;
// A picture or other small file: the bytes, or empty when readFile would not give them.
QByteArray readFileBytes(const QString &path, qint64 maxBytes = MaxPictureBytes);

// Replaces the file only once every byte has reached the disk: a temporary file beside it is
// written, flushed and synced, then renamed over it; the old file survives any failure. Where
// the folder does not allow a temporary file, the file is rewritten in place.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// Removes temporaries that an interrupted replace of `path` left beside it; returns how many.
int removeWriteLeftovers(const QString &path);

// Why a file at `path` must not be used because another user could have put it there or could
// swap it; empty when it may be used. Another user can write a folder when its owner is neither
// this user nor root, or when its group (unless that is the owner's own group with no other
// members) or everyone may write it. Such a folder, or one above it, is refused unless it is
// sticky; in a sticky one the file must already be there and be this user's own, and a
// symbolic link on the way is followed only when it is this user's own.
QString sharedPlaceProblem(const QString &path);

// Tests make a step of readFile or writeFileBytes fail: the hook returns the errno to fail
// with, or 0. It also tells them how often a file is read.
enum class FileStep { Read, CreateTemp, Write, Sync, Close, Rename, WriteInPlace };
void setFileFaultForTesting(std::function<int(FileStep)> fault);

} // namespace hv
