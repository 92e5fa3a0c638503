/*
 * Checks how a window is moved so that it lies wholly on the screens, and the matching test of
 * whether it already does. Each row gives screens, a window and the expected top-left corner; one
 * test body runs both functions on it and checks that they agree.
 */
#include "core/screenfit.h"

#include <QtTest>
#include <limits>

using namespace hv;

// Makes the list type known to Qt's meta-type system, so it can serve as a data column and be
// fetched again.
Q_DECLARE_METATYPE(QList<QRect>)

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void place_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("place");
        const QList<QRect> one{{0, 0, 1024, 768}};
        // Two screens side by side, the right one lower and smaller.
        const QList<QRect> two{{0, 0, 1280, 800}, {1280, 200, 1024, 600}};
        // The lowest int: subtracting it from 0 does not fit an int, so distances to such a window
        // need wider arithmetic.
        const int small = std::numeric_limits<int>::min();

        QTest::newRow("whole on the screen stays") << one << QRect(510, 10, 400, 110) << QPoint(510, 10);
        QTest::newRow("touching every edge stays") << one << QRect(0, 0, 1024, 768) << QPoint(0, 0);
        // 625 + 400 = 1025, one more than the width, so x becomes 1024 - 400 = 624.
        QTest::newRow("one pixel past the right edge") << one << QRect(625, 10, 400, 110) << QPoint(624, 10);
        QTest::newRow("x 1500 on a 1024 screen") << one << QRect(1500, 40, 400, 110) << QPoint(624, 40);
        QTest::newRow("far up and left") << one << QRect(-3000, -3000, 400, 110) << QPoint(0, 0);
        QTest::newRow("below the screen") << one << QRect(100, 2000, 400, 110) << QPoint(100, 658);
        QTest::newRow("calendar left of a clock at x 100") << one << QRect(-350, 10, 450, 340) << QPoint(0, 10);
        // Fitting the right edge alone would give x = 1024 - 2000 = -976; the top-left corner
        // wins, so x is 0.
        QTest::newRow("larger than the screen keeps its top-left on it")
            << one << QRect(-50, -50, 2000, 900) << QPoint(0, 0);
        // Windows keep their places within ±(2^24 - 1), where place + size still fits an int.
        QTest::newRow("largest place a window takes") << one << QRect(16777215, 16777215, 400, 110) << QPoint(624, 658);
        QTest::newRow("smallest place") << one << QRect(small, small, 400, 110) << QPoint(0, 0);
        QTest::newRow("empty window on the screen stays") << one << QRect(30, 40, 0, 0) << QPoint(30, 40);
        // An empty window is kept on the last pixel column, 1023, not at 1024, which is already
        // outside.
        QTest::newRow("empty window off it") << one << QRect(5000, 40, 0, 0) << QPoint(1023, 40);

        QTest::newRow("across two screens, all on them, stays")
            << two << QRect(1100, 300, 400, 110) << QPoint(1100, 300);
        // The larger overlap decides. The left screen holds 180 x 110 = 19800 pixels, the right
        // one 220 x 60 = 13200, so the window goes left, to x = 1280 - 400 = 880.
        QTest::newRow("across two screens, partly above the right one")
            << two << QRect(1100, 150, 400, 110) << QPoint(880, 150);
        QTest::newRow("mostly on the right screen, below it") << two << QRect(1500, 750, 400, 110) << QPoint(1500, 690);
        QTest::newRow("beyond the right screen") << two << QRect(5000, 300, 400, 110) << QPoint(1904, 300);
        // It overlaps neither screen, so the nearest one is taken: 50 pixels below, against 720 to
        // the left.
        QTest::newRow("above the right screen, nearest to it") << two << QRect(2000, 50, 200, 100) << QPoint(2000, 200);
        QTest::newRow("no screens: as it is") << QList<QRect>() << QRect(1500, 40, 400, 110) << QPoint(1500, 40);
    }
    void place()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, window);
        QFETCH(QPoint, place);
        QCOMPARE(wholeOnScreenPlace(window, screens), place);
        // A window counts as whole exactly when it need not move. With no screens it also stays
        // put, yet is not whole.
        QCOMPARE(wholeOnScreens(window, screens), place == window.topLeft() && !screens.isEmpty());
        // The corrected place must itself pass the test, unless the window is larger than the 1024
        // x 768 screen and cannot fit.
        if (!screens.isEmpty())
            QVERIFY(wholeOnScreens(QRect(place, window.size()), screens) || window.width() > 1024 ||
                    window.height() > 768);
    }
};

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_core_screenfit.moc"
