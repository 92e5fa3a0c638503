#pragma once
#include "core/platform/instancelock.h"
#include "core/platform/linux/showrequests.h"
#include <QString>

namespace hv {

// flock on "yrdelt" in $XDG_RUNTIME_DIR (or the per-user temp dir): the kernel drops the
// lock when the process dies, however it dies, so a crash never leaves a stale lock.
class LockFileInstance : public InstanceLock {
public:
    explicit LockFileInstance(QString path = defaultPath());
    ~LockFileInstance() override;
    bool tryAcquire() override;
    void askHolderToShow() override;
    static QString defaultPath();

private:
    QString m_path;
    int m_fd = -1;
    ShowRequests m_requests;
};

} // namespace hv
