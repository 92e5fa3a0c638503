#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace hv {

// A local socket beside the instance lock: a connection from the same user is a request to
// bring the window back. Connections from other users are dropped unheard. A path that starts
// with '@' names a socket in the abstract namespace, which needs no folder.
class ShowRequests : public QObject {
public:
    ~ShowRequests() override;
    // In the copy that holds the lock. False when the socket cannot be made.
    bool listen(const QString &path, std::function<void()> onRequest);
    // From a later copy. False when no copy listens there.
    static bool send(const QString &path);
    // Who listens there, as a request to show is sent.
    enum class Listener { None, SameUser, OtherUser };
    static Listener connectTo(const QString &path);

private:
    void acceptOne();

    int m_fd = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_onRequest;
};

} // namespace hv
