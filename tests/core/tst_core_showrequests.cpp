/*
 * Plays both ends of a show request in one process: one side listens on a Unix socket, the other
 * connects to it, and the listener's callback counts the requests while QTRY_COMPARE keeps the
 * event loop turning. Around that it checks the awkward states of the name: nobody listening, a
 * leftover socket, an ordinary file in the way, a full queue, and a listener that has gone. Names
 * with a leading @ are abstract, the others are files in a temporary folder.
 */
#include "core/platform/linux/lockfileinstance.h"
#include "core/platform/linux/showrequests.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace hv;

class ShowRequestsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void secondCopyAsksTheHolder()
    {
        const QList<LockFileInstance::Place> here{{m_dir.path(), false}};
        // The process id keeps two runs at the same time from meeting on one abstract name.
        const QString socket = QStringLiteral("@horavox-test-%1").arg(::getpid());
        LockFileInstance first(here, socket), second(here, socket);
        int asked = 0;
        first.onShowRequested = [&] { ++asked; };
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire());
        second.askHolderToShow();
        QTRY_COMPARE(asked, 1);
        second.askHolderToShow();
        QTRY_COMPARE(asked, 2);
    }

    void nobodyListening()
    {
        QVERIFY(!ShowRequests::send(path("none.sock")));
        QVERIFY(!ShowRequests::send(QString(200, u'x'))); // longer than a socket address holds
    }

    void socketOfADeadCopyIsReplaced()
    {
        const QByteArray p = QFile::encodeName(path("dead.sock"));
        // Zeroed, so the path copied in below ends in a NUL that memcpy doesn't add.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd); // the name stays behind, with nobody listening
        ShowRequests r;
        int asked = 0;
        QVERIFY(r.listen(path("dead.sock"), [&] { ++asked; }));
        QVERIFY(ShowRequests::send(path("dead.sock")));
        QTRY_COMPARE(asked, 1);
    }

    void otherFilesAreLeftAlone()
    {
        QFile f(path("file.sock"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        ShowRequests r;
        QVERIFY(!r.listen(path("file.sock"), [] {}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    void aListenerThatNeverAcceptsHoldsNoOneUp()
    {
        // Anyone may take an abstract name first and fill its queue; asking it must still return.
        const QString name = QStringLiteral("@horavox-test-full-%1").arg(::getpid());
        const QByteArray n = QFile::encodeName(name);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path + 1, n.constData() + 1, size_t(n.size() - 1));
        // Every byte within the length belongs to an abstract name. The NUL in sun_path[0] stands
        // in for the @, so "@ab" counts 3 bytes after the offset; sizeof addr would bind a
        // different name, padded with NULs.
        const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(n.size()));
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr *>(&addr), len), 0);
        QCOMPARE(::listen(server, 0), 0);
        // Kept open to the end, so the queue stays full while connectTo runs.
        QList<int> waiting;
        for (int i = 0; i < 64; ++i) {
            // A blocking connect would hang this loop once the queue is full; this one fails at
            // once with EAGAIN.
            const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            waiting << c;
            if (::connect(c, reinterpret_cast<sockaddr *>(&addr), len) != 0)
                break; // the queue is full
        }
        QVERIFY(errno == EAGAIN);
        // On a thread of its own, so a connect that blocks shows as a failure, not a hung test.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The detached thread may outlive the test, so it holds its own copies of the name and of
        // the pointer to the flag.
        std::thread([done, name] {
            ShowRequests::connectTo(name);
            *done = true;
        }).detach();
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 30000);
        for (int c : waiting)
            ::close(c);
        ::close(server);
    }

    void socketGoesWithTheHolder()
    {
        {
            ShowRequests r;
            QVERIFY(r.listen(path("gone.sock"), [] {}));
            QVERIFY(QFile::exists(path("gone.sock")));
        }
        QVERIFY(!QFile::exists(path("gone.sock")));
    }
};

QTEST_GUILESS_MAIN(ShowRequestsTest)
#include "tst_core_showrequests.moc"
