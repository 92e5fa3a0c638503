/*
 * Checks which whole seconds SecondCatchUp reports between two looks at the clock. Each look takes
 * a wall time and a monotonic count in milliseconds; comparing how far both moved tells a stall,
 * whose seconds are made up, from a clock change or sleep, where just the current second is
 * reported.
 */
#include "core/catchup.h"

#include <QtTest>

using namespace hv;

namespace {

// Two milliseconds past the second, so that a step back of 1 ms stays within it. addMSecs(-2)
// gives the whole second.
const QDateTime base(QDate(2024, 5, 1), QTime(12, 0, 0, 2));

} // namespace

class CatchUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two looks: the first at 12:00:00.002, the second wallMs later on the wall clock while
    // monotonicMs passed; the span is given in seconds after 12:00:00.
    void secondsAfterTheFirstLook_data()
    {
        QTest::addColumn<qint64>("wallMs");
        QTest::addColumn<qint64>("monotonicMs");
        QTest::addColumn<bool>("anyNew");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("next tick") << 1000LL << 1000LL << true << 1 << 1;
        QTest::newRow("same second again") << 900LL << 900LL << false << 0 << 0;
        QTest::newRow("late tick into the next second") << 1990LL << 1990LL << true << 1 << 1;
        QTest::newRow("stall of 5 s") << 5000LL << 5000LL << true << 1 << 5;
        QTest::newRow("stall of a minute") << 60'000LL << 60'000LL << true << 1 << 60;
        // Catching up is capped at 60 seconds: of 1 to 90, the span keeps 31 to 90.
        QTest::newRow("stall of 90 s: the last minute") << 90'000LL << 90'000LL << true << 31 << 90;
        QTest::newRow("set forward 20 s") << 21'000LL << 1000LL << true << 21 << 21;
        QTest::newRow("woken from sleep") << 3'600'000LL << 2000LL << true << 3600 << 3600;
        // The clocks differ by 1.2 s here, which still counts as a stall; the 20 s difference
        // above does not.
        QTest::newRow("stall with a small step forward") << 6200LL << 5000LL << true << 1 << 6;
        QTest::newRow("set back 10 s") << -10'000LL << 1000LL << true << -10 << -10;
        QTest::newRow("set back within the second") << -1LL << 1000LL << false << 0 << 0;
    }
    void secondsAfterTheFirstLook()
    {
        QFETCH(qint64, wallMs);
        QFETCH(qint64, monotonicMs);
        QFETCH(bool, anyNew);
        QFETCH(int, first);
        QFETCH(int, last);
        SecondCatchUp catchUp;
        // The monotonic start value is arbitrary, as the elapsed difference is what counts.
        const SecondCatchUp::Span start = catchUp.look(base, 50'000);
        QCOMPARE(start.first, base.addMSecs(-2));
        QCOMPARE(start.last, start.first);
        QCOMPARE(start.seconds, 1);
        const SecondCatchUp::Span span = catchUp.look(base.addMSecs(wallMs), 50'000 + monotonicMs);
        const QDateTime second0 = base.addMSecs(-2);
        QCOMPARE(!span.isEmpty(), anyNew);
        if (anyNew) {
            QCOMPARE(span.first, second0.addSecs(first));
            QCOMPARE(span.last, second0.addSecs(last));
            QCOMPARE(span.seconds, last - first + 1);
            // Second 1 follows the first look directly, so a later start means seconds were left
            // out. A step back to -10 skips none.
            QCOMPARE(span.skipped, first > 1);
        }
    }

    void restartSeesOnlyItsOwnSecond()
    {
        SecondCatchUp catchUp;
        catchUp.look(base, 0);
        // Without this, the 30 s stall would be reported as seconds 1 to 30.
        catchUp.restart();
        const SecondCatchUp::Span span = catchUp.look(base.addSecs(30), 30'000);
        QCOMPARE(span.first, base.addMSecs(-2).addSecs(30));
        QCOMPARE(span.last, span.first);
    }
};

QTEST_GUILESS_MAIN(CatchUpTest)
#include "tst_core_catchup.moc"
