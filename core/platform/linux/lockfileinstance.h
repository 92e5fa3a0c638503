#pragma once
#include "core/platform/instancelock.h"
#include "core/platform/linux/showrequests.h"
#include <QList>
#include <QString>

namespace hv {

// flock on "yrdelt" in $XDG_RUNTIME_DIR: the kernel drops the lock when the process dies,
// however it dies, so a crash never leaves a stale lock. Where the runtime folder cannot hold
// the lock, a private folder of the user's takes it; every copy tries the same places in the
// same order, so they meet on the same file.
class LockFileInstance : public InstanceLock {
public:
    struct Place {
        QString dir;
        // A folder anyone could have made first: used only when it is a real folder (not a
        // symlink) of this user's with mode 0700, and made so when it is missing.
        bool mustBePrivate = true;
    };

    LockFileInstance() : LockFileInstance(defaultPlaces()) {}
    explicit LockFileInstance(QList<Place> places);
    ~LockFileInstance() override;
    bool tryAcquire() override;
    void askHolderToShow() override;

    // $XDG_RUNTIME_DIR, then $TMPDIR/horavox-<uid>, then $XDG_CACHE_HOME/horavox (or
    // ~/.cache/horavox).
    static QList<Place> defaultPlaces();
    // Makes dir (mode 0700) when it is missing; true when it is then a private folder. Else
    // why says what is wrong with it.
    static bool ensurePrivateDir(const QString &dir, QString *why = nullptr);
    // The lock file held; empty before tryAcquire or when no place could hold one.
    QString lockPath() const { return m_lockPath; }

private:
    QList<Place> m_places;
    QString m_lockPath;
    int m_fd = -1;
    ShowRequests m_requests;
};

} // namespace hv
