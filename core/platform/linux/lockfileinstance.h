#pragma once
#include "core/platform/instancelock.h"
#include "core/platform/linux/showrequests.h"
#include <QList>
#include <QString>

namespace hv {

// flock on "yrdelt" in $XDG_RUNTIME_DIR: the kernel drops the lock when the process dies,
// however it dies, so a crash never leaves a stale lock. Where the runtime folder cannot hold
// the lock, a private folder of the user's takes it; every copy tries the same places in the
// same order, so they meet on the same file. Where no folder can, a socket name in the abstract
// namespace (no folder needed) stands in: the first copy runs, later ones are refused.
class LockFileInstance : public InstanceLock {
public:
    struct Place {
        QString dir;
        // A folder anyone could have made first: used only when it is a real folder (not a
        // symlink) of this user's with mode 0700, and made so when it is missing.
        bool mustBePrivate = true;
    };

    LockFileInstance() : LockFileInstance(defaultPlaces(), defaultLastResort()) {}
    // lastResort: the abstract socket name used when no place can hold the lock.
    LockFileInstance(QList<Place> places, QString lastResort);
    ~LockFileInstance() override;
    bool tryAcquire() override;
    void askHolderToShow() override;

    // $XDG_RUNTIME_DIR, then $TMPDIR/horavox-<uid>, then $XDG_CACHE_HOME/horavox (or
    // ~/.cache/horavox).
    static QList<Place> defaultPlaces();
    // "@horavox-<uid>-yrdelt"
    static QString defaultLastResort();
    // Makes dir (mode 0700) when it is missing; true when it is then a private folder. Else
    // why says what is wrong with it.
    static bool ensurePrivateDir(const QString &dir, QString *why = nullptr);
    // The lock file held (the abstract name where no folder could hold one); empty before
    // tryAcquire or when nothing could.
    QString lockPath() const { return m_lockPath; }

private:
    bool tryLastResort(const QStringList &refused);

    QList<Place> m_places;
    QString m_lastResort;
    QString m_lockPath;
    QString m_showPath; // where the holder listens for requests to show
    int m_fd = -1;
    bool m_held = false;
    ShowRequests m_requests;
};

} // namespace hv
