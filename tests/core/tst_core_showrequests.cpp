#include "core/platform/linux/lockfileinstance.h"
#include "core/platform/linux/showrequests.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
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
