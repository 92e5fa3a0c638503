/*
 * Checks the notes that tell when stored settings would leave the clock unseen or unreadable. A
 * data table drives the first test: each row starts from the default configuration text, swaps in
 * its own lines, saves the result as a new file in a temporary folder and compares the notes for
 * that file with the expected list, order included. The second test makes reads fail through the
 * file fault hook and expects one note about the file instead of one per setting.
 */
#include "core/configfile.h"
#include "core/hidingvalues.h"
#include "core/platform/files.h"
#include "core/textutil.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

using namespace hv;

class TestHidingValues : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the files (1.ini, 2.ini and so on), since all rows share one temporary folder.
    int m_file = 0;

    // A new file with some of its lines changed ("key=value" each).
    ConfigFile fileWith(const QStringList &lines)
    {
        QString text = fromGbk(ConfigFile::defaultConfigText());
        for (const QString &line : lines) {
            const QString k = line.section(u'=', 0, 0);
            const QRegularExpression old(QStringLiteral("(?m)^") + k + QStringLiteral("=.*$"));
            // An absent key stops the run: a replace that matched nothing would leave the defaults
            // in place, and the row would test the wrong file.
            if (!text.contains(old))
                qFatal("no key %s", qPrintable(k));
            text.replace(old, line);
        }
        const QString path = m_dir.filePath(QStringLiteral("%1.ini").arg(++m_file));
        if (!writeFileBytes(path, toGbk(text)))
            qFatal("cannot write %s", qPrintable(path));
        return ConfigFile(path);
    }

private slots:
    void notes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notes");
        const QString unseen = QStringLiteral(": the window is fully transparent, unseen, yet it still takes clicks");
        const QString tiny = QStringLiteral(": its text is drawn at 1 point, too small to read");
        QTest::newRow("a new file") << QStringList() << QStringList();
        // The lowest values that raise no note, next to the rows with 0 below.
        QTest::newRow("opacity 1 and font size 1 are seen")
            << QStringList{"窗口透明度=1", "时间字号=1"} << QStringList();
        QTest::newRow("opacity 0") << QStringList{"窗口透明度=0"}
                                   << QStringList{"窗口透明度 holds \"0\", read as 0" + unseen};
        QTest::newRow("opacity abc") << QStringList{"窗口透明度=abc"}
                                     << QStringList{"窗口透明度 holds \"abc\", read as 0" + unseen};
        QTest::newRow("opacity empty") << QStringList{"窗口透明度="}
                                       << QStringList{"窗口透明度 holds \"\", read as 0" + unseen};
        QTest::newRow("opacity -5") << QStringList{"窗口透明度=-5"}
                                    << QStringList{"窗口透明度 holds \"-5\", read as -5" + unseen};
        QTest::newRow("opacity 0 under the colour key, which shows the window opaque")
            << QStringList{"窗口透明度=0", "背景透明=开"} << QStringList();
        // The note keeps the number as read (-3) but describes the resulting window as 0 px high.
        QTest::newRow("width 0, height -3")
            << QStringList{"窗口宽度=0", "窗口高度=-3"}
            << QStringList{"窗口宽度 holds \"0\", read as 0: the window is 0 px wide, so nothing of the clock shows",
                           "窗口高度 holds \"-3\", read as -3: the window is 0 px high, so nothing of the clock shows"};
        QTest::newRow("font sizes 0.5 and x")
            << QStringList{"时间字号=0.5", "备忘录字号=x"}
            << QStringList{"时间字号 holds \"0.5\", read as 0" + tiny, "备忘录字号 holds \"x\", read as 0" + tiny};
    }
    void notes()
    {
        QFETCH(QStringList, lines);
        const ConfigFile config = fileWith(lines);
        QTEST(hidingValueNotes(config), "notes");
    }

    void unreadableFileIsOneNote()
    {
        // A write-only file: every number reads 0, which one line explains rather than nine.
        const ConfigFile config = fileWith({});
        // Set after the file is written; 0 lets the other steps through.
        setFileFaultForTesting([](FileStep s) { return s == FileStep::Read ? EACCES : 0; });
        // A failing check returns early, so the guard clears the hook on that path too.
        const auto restore = qScopeGuard([] { setFileFaultForTesting({}); });
        QVERIFY(config.exists());
        QCOMPARE(config.value(key::WindowWidth), 0);
        QCOMPARE(hidingValueNotes(config),
                 QStringList{QDir::toNativeSeparators(config.path()) +
                             " cannot be read: every setting reads as missing and every number as 0, so the clock's "
                             "window is 0x0 and fully transparent and nothing of it shows"});
    }
};

QTEST_GUILESS_MAIN(TestHidingValues)
#include "tst_core_hidingvalues.moc"
