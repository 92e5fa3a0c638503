/*
 * Checks where the single-instance lock ends up and that it keeps a second copy out. The lock
 * tests build a fresh scene of folders, spoil some of them, then ask LockFileInstance for the lock
 * and look at the path it reports and the warnings it logs. Places are tried in order, and the
 * abstract socket serves when no folder will do. Two lock objects in one process stand for two
 * running copies, and destroying the holder stands for its exit. The last test covers only how the
 * default places follow environment variables.
 */
#include "core/platform/linux/lockfileinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv;

namespace {

// The places of one scene: a runtime folder, then two fallbacks.
struct Scene {
    // When a scene starts, runtime and elsewhere exist but first and second do not. elsewhere is
    // not a place for the lock: it is where planted links point, so it must stay empty.
    QString runtime, first, second, elsewhere;
    QString socket; // the abstract name where no folder can hold the lock
    // The flag is mustBePrivate: it is off for the runtime folder and on for both fallbacks. The
    // order is the order of preference, and the tests index into it.
    QList<LockFileInstance::Place> places() const { return {{runtime, false}, {first, true}, {second, true}}; }
};

// Uses lstat, so a symlink to a folder fails S_ISDIR instead of being judged by its target. The
// mode must match exactly: 0755 does not pass for 0700.
bool modeIs(const QString &dir, mode_t mode)
{
    struct stat st;
    return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == mode;
}

} // namespace

// The folder-choosing of the single-instance lock. Tests run as root here, where mode bits do
// not stop a write: a runtime folder that cannot hold the lock is one with a folder in the
// lock's place, and a foreign owner is made with chown. The end-to-end test checks a runtime
// folder that is really not writable, as an ordinary user.
class TestInstanceLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    int m_scene = 0;

    Scene scene()
    {
        // The counter goes up before use, so each scene gets its own subfolder of the one m_tmp
        // and no data row sees what an earlier row left behind. The socket name below uses the
        // same number, because abstract names are not kept apart by folders.
        const QString base = m_tmp.filePath(QString::number(++m_scene));
        QDir().mkpath(base);
        // Named per process and scene: tests of other builds may run beside these.
        Scene s{base + "/runtime", base + "/fallback", base + "/cache/horavox", base + "/elsewhere",
                QStringLiteral("@horavox-test-%1-%2").arg(::getpid()).arg(m_scene)};
        QDir().mkpath(s.runtime);
        // mkpath leaves the mode to the umask, so the runtime folder is set to 0700 explicitly.
        QFile::setPermissions(s.runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(s.elsewhere);
        return s;
    }

private slots:
    void choosesAPlace_data()
    {
        // A comma-separated list of steps, applied from left to right by choosesAPlace(). For
        // example, "no runtime, fallback 755" removes the runtime folder, then makes the first
        // fallback with mode 0755, which leaves index 2.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("chosen"); // index into Scene::places(); -1: the socket
        QTest::newRow("runtime folder holds it") << "" << 0;
        QTest::newRow("runtime folder missing") << "no runtime" << 1;
        QTest::newRow("runtime folder cannot hold the lock") << "runtime blocked" << 1;
        QTest::newRow("lock in the runtime folder is a planted symlink") << "runtime lock symlink" << 1;
        QTest::newRow("fallback is a planted symlink") << "no runtime, fallback symlink" << 2;
        QTest::newRow("fallback has mode 755") << "no runtime, fallback 755" << 2;
        QTest::newRow("fallback owned by another user") << "no runtime, fallback foreign" << 2;
        QTest::newRow("fallback is a file") << "no runtime, fallback file" << 2;
        QTest::newRow("fallback's lock is a planted symlink") << "no runtime, fallback lock symlink" << 2;
        QTest::newRow("no private place at all") << "no runtime, fallback 755, cache file" << -1;
    }
    void choosesAPlace()
    {
        QFETCH(QString, setup);
        QFETCH(int, chosen);
        const Scene s = scene();
        const QString planted = s.elsewhere + "/planted";
        // Without SkipEmptyParts, a setup with no steps would still yield one empty step and end
        // in the QFAIL below.
        const QStringList steps = setup.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            if (step == "no runtime") {
                QDir(s.runtime).removeRecursively();
            } else if (step == "runtime blocked") {
                QVERIFY(QDir().mkdir(s.runtime + "/yrdelt"));
            } else if (step == "runtime lock symlink") {
                // The link dangles, since planted is never created here. An open that followed it
                // while creating the lock would make the target, which the check after
                // tryAcquire() would notice.
                QVERIFY(QFile::link(planted, s.runtime + "/yrdelt"));
            } else if (step == "fallback symlink") {
                // The target gets mode 0700, so that being a link is the one thing wrong with this
                // fallback.
                QVERIFY(::chmod(QFile::encodeName(s.elsewhere).constData(), 0700) == 0);
                QVERIFY(QFile::link(s.elsewhere, s.first));
            } else if (step == "fallback 755") {
                QVERIFY(QDir().mkdir(s.first));
                // mkdir applies the umask, so chmod is what makes the mode exactly 0755.
                QVERIFY(::chmod(QFile::encodeName(s.first).constData(), 0755) == 0);
            } else if (step == "fallback foreign") {
                QVERIFY(QDir().mkdir(s.first));
                // A correct mode leaves the owner as the only reason to refuse the folder.
                // Changing the owner needs privilege, so without it the row is skipped, not
                // failed.
                QVERIFY(::chmod(QFile::encodeName(s.first).constData(), 0700) == 0);
                if (::chown(QFile::encodeName(s.first).constData(), 65534, 65534) != 0)
                    QSKIP("cannot give a folder to another user here");
            } else if (step == "fallback file") {
                QFile f(s.first);
                QVERIFY(f.open(QIODevice::WriteOnly));
            } else if (step == "fallback lock symlink") {
                QVERIFY(QDir().mkdir(s.first));
                QVERIFY(::chmod(QFile::encodeName(s.first).constData(), 0700) == 0);
                QVERIFY(QFile::link(planted, s.first + "/yrdelt"));
            } else if (step == "cache file") {
                // The second fallback lies one level deeper, in a cache folder the scene does not
                // make. This step creates that parent itself; in rows that expect index 2, the
                // lock has to create both levels.
                QVERIFY(QDir().mkpath(QFileInfo(s.second).path()));
                QFile f(s.second);
                QVERIFY(f.open(QIODevice::WriteOnly));
            } else {
                QFAIL(qPrintable(step));
            }
        }
        // The expected message must be registered before the lock is tried. QtTest fails a test
        // whose expected message never comes, so this also demands the warning.
        if (chosen < 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^no folder can hold the single-instance lock, so the socket @"));
        LockFileInstance lock(s.places(), s.socket);
        QVERIFY(lock.tryAcquire());
        QCOMPARE(lock.lockPath(), chosen < 0 ? s.socket : s.places()[chosen].dir + "/yrdelt");
        // Nothing was made where a planted link pointed.
        QVERIFY(!QFileInfo::exists(planted));
        // Catches a lock made inside elsewhere through the symlinked fallback, which the check on
        // planted alone would miss.
        QCOMPARE(QDir(s.elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // No row creates the fallback it expects to be chosen, so this mode is the one the lock
        // gave the folder. Index 0 is left out because scene() made that folder.
        if (chosen > 0)
            QVERIFY(modeIs(s.places()[chosen].dir, 0700));
    }

    void secondCopyIsRefused_data()
    {
        QTest::addColumn<bool>("runtimeHoldsIt");
        QTest::newRow("in the runtime folder") << true;
        QTest::newRow("in the fallback") << false;
    }
    // Both objects live in one process, so the lock must conflict within a process too. A lock
    // owned by the whole process, such as an fcntl record lock, would let the second one in.
    void secondCopyIsRefused()
    {
        QFETCH(bool, runtimeHoldsIt);
        const Scene s = scene();
        if (!runtimeHoldsIt)
            QVERIFY(QDir().mkdir(s.runtime + "/yrdelt"));
        // Held by pointer so that the test can end the first copy at a chosen moment.
        auto first = std::make_unique<LockFileInstance>(s.places(), s.socket);
        LockFileInstance second(s.places(), s.socket);
        QVERIFY(first->tryAcquire());
        QVERIFY(!second.tryAcquire());
        // Asked again because a refused attempt must not leave anything behind that lets the next
        // one succeed.
        QVERIFY(!second.tryAcquire());
        first.reset(); // the first copy ends
        QVERIFY(second.tryAcquire());
        QCOMPARE(second.lockPath(), s.places()[runtimeHoldsIt ? 0 : 1].dir + "/yrdelt");
    }

    void withoutAnyFolderTheSecondCopyIsStillRefused()
    {
        const Scene s = scene();
        QVERIFY(QDir().mkdir(s.runtime + "/yrdelt"));
        // A plain file at each fallback path, together with the blocked runtime folder, leaves
        // only the socket.
        for (const QString &f : {s.first, s.second}) {
            QVERIFY(QDir().mkpath(QFileInfo(f).path()));
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no folder can hold the single-instance lock"));
        auto first = std::make_unique<LockFileInstance>(s.places(), s.socket);
        int asked = 0;
        first->onShowRequested = [&] { ++asked; };
        QVERIFY(first->tryAcquire());

        // The refusal names every folder that could not hold the lock, and why.
        const QString why = QRegularExpression::escape(s.runtime + "/yrdelt (") + ".*" +
                            QRegularExpression::escape(s.first + " (not a folder), " + s.second + " (not a folder)");
        // The paths are escaped so that their dots and brackets match literally. Only the reason
        // given for the runtime folder is left open, by the ".*"; the folders must appear in the
        // order they were tried.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^another copy runs, holding the socket @.*" + why));
        LockFileInstance second(s.places(), s.socket);
        QVERIFY(!second.tryAcquire());
        second.askHolderToShow();
        // The request may arrive after askHolderToShow() returns, so this keeps processing events
        // until the count is 1 or the wait times out.
        QTRY_COMPARE(asked, 1);

        first.reset(); // the first copy ends: its name goes with it
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no folder can hold the single-instance lock"));
        // The refused second object still exists here, so it must not be holding the name either.
        LockFileInstance third(s.places(), s.socket);
        QVERIFY(third.tryAcquire());
    }

    void defaultPlacesFollowTheEnvironment()
    {
        // QtTest runs slots in declaration order, so the variables changed here reach no other
        // test in this class.
        qputenv("XDG_RUNTIME_DIR", "/run/user/x");
        qputenv("TMPDIR", "/var/tmp/t");
        qputenv("XDG_CACHE_HOME", "/home/u/c");
        const QString tmpFallback = QStringLiteral("/var/tmp/t/horavox-%1").arg(::getuid());
        auto dirs = [] {
            QStringList out;
            // Marks places that need not be private, so one string comparison checks folder, order
            // and flag together.
            for (const auto &p : LockFileInstance::defaultPlaces())
                out << p.dir + (p.mustBePrivate ? "" : " (runtime)");
            return out;
        };
        QCOMPARE(dirs(), QStringList({"/run/user/x (runtime)", tmpFallback, "/home/u/c/horavox"}));
        // With no runtime variable that place drops out of the list altogether, and the cache
        // folder falls back to .cache under HOME. TMPDIR stays set, so the middle entry is
        // unchanged.
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
        qputenv("HOME", "/home/u");
        QCOMPARE(dirs(), QStringList({tmpFallback, "/home/u/.cache/horavox"}));
    }
};

// Creates a QCoreApplication, which gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_core_instancelock.moc"
