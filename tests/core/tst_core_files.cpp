/*
 * Prepares a path of each kind and checks what two readers make of it. A row names the kind and
 * the size readFileBytes() should return, where zero stands for a refusal. The same path is then
 * read with a small cap through readFile(), whose state tells a missing file from one that cannot
 * be read.
 */
#include "core/platform/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace hv;

// Reading a file a user names (the background picture) never waits and never takes more than
// the cap: a FIFO would block in open() forever, /dev/zero would grow memory without end.
class FilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void readFileBytes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("expectedSize");
        QTest::newRow("regular file") << "regular" << qint64(4);
        QTest::newRow("exactly the cap") << "cap" << MaxPictureBytes;
        // Too long gives nothing at all, not the first MaxPictureBytes bytes.
        QTest::newRow("one byte over the cap") << "over" << qint64(0);
        QTest::newRow("FIFO without a writer") << "fifo" << qint64(0);
        QTest::newRow("endless device") << "/dev/zero" << qint64(0);
        QTest::newRow("folder") << "folder" << qint64(0);
        QTest::newRow("missing") << "missing" << qint64(0);
    }
    void readFileBytes()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, expectedSize);
        QString path = m_dir.filePath(kind);
        if (kind == QStringLiteral("regular")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abcd");
        } else if (kind == QStringLiteral("cap") || kind == QStringLiteral("over")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(MaxPictureBytes + (kind == QStringLiteral("over") ? 1 : 0))); // sparse
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind.startsWith(u'/')) {
            // An absolute kind is the path itself and needs no fixture.
            path = kind;
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        QCOMPARE(hv::readFileBytes(path).size(), expectedSize);
        // With a cap of 16 the four-byte file still fits, while the one that was exactly
        // MaxPictureBytes long and passed above is now Unreadable.
        QCOMPARE(readFile(path, 16).state, kind == QStringLiteral("missing")   ? FileState::Missing
                                           : kind == QStringLiteral("regular") ? FileState::Read
                                                                               : FileState::Unreadable);
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_core_files.moc"
