/*
 * Drives AppearanceModes without any window, on a real install.ini in a temporary directory, and
 * checks that three things agree afterwards: the LayeredState in memory, the on/off words in the
 * file, and the marks. init() lays down a fresh default file before each test and data row, so no
 * row sees what another stored. The main test replays a list of named operations and compares the
 * end state. The last tests check the corner, rounding and calendar placement arithmetic with
 * fixed numbers.
 */
#include "calendar/calendarplace.h"
#include "clockwindow/appearancemodes.h"
#include "core/configfile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace hv;
using Kind = LayeredState::Kind;

// Test data travels in QVariant, so addColumn<Kind> and QFETCH(Kind, ...) need Kind known to the
// meta-type system.
Q_DECLARE_METATYPE(Kind)

class AppearanceTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("install.ini")); }

private Q_SLOTS:
    void init()
    {
        // Runs before each data row too; without the removal, words stored by the previous row
        // could still be in the file.
        QFile::remove(path());
        QVERIFY(ConfigFile(path()).writeDefaults());
    }

    // Operations: "start" (start-up alpha), "top", "click", "bg" (the three toggles),
    // "save:N" (opacity save of N: alpha then the colour key when stored on), "colour" (colour save).
    void sequences_data()
    {
        QTest::addColumn<int>("startupOpacity");
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("clickThrough");
        QTest::addColumn<QString>("storedBackground");
        QTest::addColumn<QString>("storedClick");

        const QString on = QStringLiteral("开"), off = QStringLiteral("关");
        QTest::newRow("start-up alpha") << 150 << QStringList{"start"} << Kind::Alpha << 150 << false << off << off;
        QTest::newRow("colour key survives click-through on")
            << 150 << QStringList{"start", "bg", "click"} << Kind::ColourKey << 150 << true << on << on;
        QTest::newRow("colour key survives click-through on and off")
            << 150 << QStringList{"start", "bg", "click", "click"} << Kind::ColourKey << 150 << false << on << off;
        // Start-up sets 200, the first "bg" switches to the colour key, and the second goes back
        // to alpha at 150, not to the 200 of start-up.
        QTest::newRow("background off gives 150 whatever is stored")
            << 200 << QStringList{"start", "bg", "bg"} << Kind::Alpha << 150 << false << off << off;
        QTest::newRow("background off keeps click-through")
            << 200 << QStringList{"start", "click", "bg", "bg"} << Kind::Alpha << 150 << true << off << on;
        // Trace: start gives 120, the save gives 230, and the click-through toggle applies the
        // value from setStartupOpacity again, so the row ends at 120.
        QTest::newRow("click-through uses the start-up alpha, not a later save")
            << 120 << QStringList{"start", "save:230", "click"} << Kind::Alpha << 120 << true << off << on;
        // The 90 is not compared, because the alpha check below applies to Kind::Alpha rows alone;
        // what counts is that the kind stays ColourKey.
        QTest::newRow("opacity save over the colour key keeps the key")
            << 150 << QStringList{"start", "bg", "save:90"} << Kind::ColourKey << 90 << false << on << off;
        QTest::newRow("colour save without background transparency changes nothing")
            << 150 << QStringList{"start", "colour"} << Kind::Alpha << 150 << false << off << off;
        QTest::newRow("colour save re-applies the key")
            << 150 << QStringList{"start", "bg", "colour"} << Kind::ColourKey << 150 << false << on << off;
    }
    void sequences()
    {
        QFETCH(int, startupOpacity);
        QFETCH(QStringList, ops);
        QFETCH(Kind, kind);
        QFETCH(int, alpha);
        QFETCH(bool, clickThrough);
        QFETCH(QString, storedBackground);
        QFETCH(QString, storedClick);

        ConfigFile config(path());
        AppearanceModes m(config);
        int renders = 0;
        // Stands in for the window: each notification is one request to show the new state.
        m.onChanged = [&](const LayeredState &) { ++renders; };
        // Must come before the operations, since the click-through toggle falls back to this
        // alpha.
        m.setStartupOpacity(startupOpacity);
        for (const QString &op : ops) {
            if (op == QLatin1String("start"))
                m.applyWindowTransparency(startupOpacity, false);
            else if (op == QLatin1String("click"))
                m.toggleClickThrough();
            else if (op == QLatin1String("bg"))
                m.toggleBackgroundTransparency();
            else if (op == QLatin1String("top"))
                m.toggleAlwaysOnTop();
            else if (op.startsWith(QLatin1String("save:")))
                QCOMPARE(m.opacitySaved(op.mid(5).toInt()), config.value(key::BackgroundTransparent));
            else if (op == QLatin1String("colour"))
                m.coloursSaved();
        }
        QCOMPARE(m.state().kind, kind);
        if (kind == Kind::Alpha)
            QCOMPARE(m.state().alpha, alpha);
        QCOMPARE(m.state().clickThrough, clickThrough);
        QCOMPARE(config.text(key::BackgroundTransparent), storedBackground);
        QCOMPARE(config.text(key::ClickThrough), storedClick);
        QCOMPARE(m.backgroundTransparentMark(), storedBackground == QStringLiteral("开"));
        QCOMPARE(m.clickThroughMark(), storedClick == QStringLiteral("开"));
        // A colour save may leave the state alone and so need not notify; the other operations
        // must. For start, bg, colour that is at least 3 - 1 = 2 notifications.
        QVERIFY(renders >= ops.size() - ops.count(QStringLiteral("colour")));
    }

    void clickThroughNeedsExactOn()
    {
        // Only an exact "开" brings the colour key back after a click-through toggle.
        ConfigFile config(path());
        AppearanceModes m(config);
        m.toggleBackgroundTransparency();
        // The toggle above stored the exact word; this longer one merely begins with it. The
        // click-through toggle therefore has to go by the file, not by the colour key still held
        // in the state.
        QVERIFY(config.write(key::BackgroundTransparent, QStringLiteral("开启")));
        m.toggleClickThrough();
        QCOMPARE(m.state().kind, Kind::Alpha);
    }

    void alwaysOnTop()
    {
        ConfigFile config(path());
        AppearanceModes m(config);
        m.toggleAlwaysOnTop();
        QVERIFY(m.state().alwaysOnTop && m.alwaysOnTopMark());
        QCOMPARE(config.text(key::AlwaysOnTop), QStringLiteral("开"));
        m.toggleAlwaysOnTop();
        QVERIFY(!m.state().alwaysOnTop && !m.alwaysOnTopMark());
        QCOMPARE(config.text(key::AlwaysOnTop), QStringLiteral("关"));
    }

    void outlines()
    {
        // Both results are a fifth of the shorter side: 110 / 5 = 22 and 100 / 5 = 20.
        QCOMPARE(roundCornerEllipse(400, 110), 22);
        QCOMPARE(roundCornerEllipse(100, 400), 20);
        // The cut runs from a fifth of the width on the top edge, 400 / 5 = 80, to a fifth of the
        // height on the left edge, 110 / 5 = 22.
        const auto fold = foldedCornerOutline(400, 110);
        QCOMPARE(fold[0], (Point{80, 0}));
        QCOMPARE(fold[1], (Point{0, 22}));
        QCOMPARE(fold[3], (Point{400, 110}));
        QCOMPARE(mulDiv(6553, 399, 32767), 80); // 79.8 rounds up
        QCOMPARE(mulDiv(-5, 1, 2), -3);         // half away from zero
        QCOMPARE(mulDiv(5, 1, 2), 3);
        // A zero divisor is answered with -1 instead of being divided by.
        QCOMPARE(mulDiv(1, 1, 0), -1);
    }

    void calendarFollows()
    {
        // The calendar goes one window width and 50 pixels to the left, at the same top: 510 - 400
        // - 50 = 60, and 0 - 200 - 50 = -250. A negative result is passed on, not pulled back to
        // the screen.
        QCOMPARE(calendarPlace(QRect(510, 10, 400, 110)), QPoint(60, 10));
        QCOMPARE(calendarPlace(QRect(0, 300, 200, 50)), QPoint(-250, 300));
    }
};

// Makes a QCoreApplication, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(AppearanceTest)
#include "tst_clockwindow_appearance.moc"
