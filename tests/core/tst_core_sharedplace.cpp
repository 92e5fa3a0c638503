/*
 * Builds small trees of real folders, files and symbolic links and checks whether
 * sharedPlaceProblem objects to a path in them. Each row holds a layout as text, the path to ask
 * about and a part of the expected message; problem() carries out the steps in order in a fresh
 * temporary folder, then asks once. Rows that need another user's files run only as root, and the
 * row that needs a foreign group is skipped when that group can't be set.
 */
#include "core/platform/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv;

namespace {

// Owner given to the entries marked nobody, and the gid othersGroup falls back on when the system
// has no user of that name.
constexpr uid_t Nobody = 65534;

// A gid whose group is not this user's own: another user's primary group.
gid_t othersGroup()
{
    const passwd *pw = getpwnam("nobody");
    return pw ? pw->pw_gid : Nobody;
}

} // namespace

// Real folders, modes, owners and links: the rule is about what the kernel lets others do.
class SharedPlaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void problem_data();
    void problem();
};

// A folder must come before what lies in it, as "d a 777" before "d a/p 755". A link's target is
// relative to the link's own folder: p/install.ini with target ../t leads to t, beside p.
void SharedPlaceTest::problem_data()
{
    // Steps, one a line: "d path mode [nobody|group]" a folder, "f path mode [nobody]" a file,
    // "l path target [nobody]" a symbolic link; paths below the test's own private folder.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why"); // a part of the message, or empty when the file may be used

    QTest::newRow("private folder") << "d p 755\nf p/install.ini 644"
                                    << "p/install.ini" << QString();
    QTest::newRow("private folder, no file yet") << "d p 755"
                                                 << "p/install.ini" << QString();
    QTest::newRow("own link in a private folder") << "d p 755\nf t 644\nl p/install.ini ../t"
                                                  << "p/install.ini" << QString();
    QTest::newRow("everyone may write") << "d p 777\nf p/install.ini 644"
                                        << "p/install.ini"
                                        << "other users can write";
    QTest::newRow("others in the group may write") << "d p 775 group\nf p/install.ini 644"
                                                   << "p/install.ini"
                                                   << "other users can write";
    QTest::newRow("own group may write") << "d p 775\nf p/install.ini 644"
                                         << "p/install.ini" << QString();
    QTest::newRow("another user's folder") << "d p 755 nobody\nf p/install.ini 644"
                                           << "p/install.ini"
                                           << "belongs to another user";
    QTest::newRow("a folder above may be written") << "d a 777\nd a/p 755\nf a/p/install.ini 644"
                                                   << "a/p/install.ini"
                                                   << "other users can write";
    QTest::newRow("sticky, own file") << "d s 1777\nf s/install.ini 644"
                                      << "s/install.ini" << QString();
    QTest::newRow("sticky, own link") << "d s 1777\nf t 644\nl s/install.ini ../t"
                                      << "s/install.ini" << QString();
    // A missing file is fine in a private folder but refused here: with mode 1777 any user may
    // create the name first.
    QTest::newRow("sticky, no file yet") << "d s 1777"
                                         << "s/install.ini"
                                         << "is not this user's own";
    QTest::newRow("sticky, another user's file") << "d s 1777\nf s/install.ini 666 nobody"
                                                 << "s/install.ini"
                                                 << "is not this user's own";
    QTest::newRow("sticky, another user's link") << "d s 1777\nf t 644\nl s/install.ini ../t nobody"
                                                 << "s/install.ini"
                                                 << "another user's link";
    // The 1777 folder is accepted because the entry in it, s/p, is this user's own, and the sticky
    // bit keeps others from renaming or removing it.
    QTest::newRow("sticky folder above a private one") << "d s 1777\nd s/p 700\nf s/p/install.ini 644"
                                                       << "s/p/install.ini" << QString();
    QTest::newRow("another user's link to a private folder")
        << "d s 1777\nd p 700\nf p/29.wav 644\nl s/voice ../p nobody"
        << "s/voice/29.wav"
        << "another user's link";
    QTest::newRow("own link to a folder everyone may write") << "d w 777\nf w/29.wav 644\nd p 755\nl p/voice ../w"
                                                             << "p/voice/29.wav"
                                                             << "other users can write";
}

void SharedPlaceTest::problem()
{
    QFETCH(QString, layout);
    QFETCH(QString, file);
    QFETCH(QString, why);
    if (layout.contains(QStringLiteral("nobody")) && geteuid() != 0)
        QSKIP("another user's files can only be made by root");
    QTemporaryDir dir; // private: 0700, below the sticky /tmp
    QVERIFY(dir.isValid());
    const auto at = [&](const QString &p) { return QFile::encodeName(dir.filePath(p)); };
    for (const QString &line : layout.split(u'\n')) {
        const QStringList w = line.split(u' ');
        const QByteArray path = at(w[1]);
        // value() gives an empty string when a step has no fourth word, where w[3] would be out of
        // range.
        const QString owner = w.value(3);
        if (w[0] == u'd')
            QVERIFY(mkdir(path.constData(), 0700) == 0);
        else if (w[0] == u'f')
            QVERIFY(QFile(dir.filePath(w[1])).open(QIODevice::WriteOnly));
        else
            QVERIFY(symlink(QFile::encodeName(w[2]).constData(), path.constData()) == 0);
        // The umask takes bits away in mkdir and open but not in chmod, so this sets exactly the
        // row's octal mode, the sticky bit of 1777 included. Links are left out: their third word
        // is a path, and chmod would follow them to the target.
        if (w[0] != u'l')
            QVERIFY(chmod(path.constData(), mode_t(w[2].toUInt(nullptr, 8))) == 0);
        // lchown changes a link itself, not what it points to. In the group case uid_t(-1) leaves
        // the owner as it is; a plain user may only choose a group they belong to, hence the skip.
        if (owner == QStringLiteral("nobody"))
            QVERIFY(lchown(path.constData(), Nobody, othersGroup()) == 0);
        else if (owner == QStringLiteral("group") && chown(path.constData(), uid_t(-1), othersGroup()) != 0)
            QSKIP("cannot give a folder another user's group");
    }
    const QString problem = sharedPlaceProblem(dir.filePath(file));
    if (why.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.contains(why), qPrintable(problem));
}

QTEST_GUILESS_MAIN(SharedPlaceTest)
#include "tst_core_sharedplace.moc"
