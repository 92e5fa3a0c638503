/*
 * Runs the same checks on two SecondWaker implementations, one made by TimerFdSecondWaker and one
 * on a SystemClock: arm() leads to a single call of woken, in a later second than the one it was
 * armed in, and another call needs another arm(). The waiting macros keep the event loop running
 * meanwhile.
 */
#include "core/platform/clocksecondwaker.h"
#include "core/platform/linux/systemclock.h"
#include "core/platform/linux/timerfdsecondwaker.h"

#include <QDateTime>
#include <QtTest>
#include <memory>

using namespace hv;

class SecondWakerTest : public QObject {
    Q_OBJECT
    SystemClock m_clock;

    std::unique_ptr<SecondWaker> make(const QString &kind)
    {
        if (kind == QStringLiteral("timerfd"))
            return TimerFdSecondWaker::create();
        return std::make_unique<ClockSecondWaker>(m_clock);
    }

private Q_SLOTS:
    // Once, in the next second, never before it; arming again replaces the pending wake-up.
    void wakesOnceInTheNextSecond_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("timerfd") << QStringLiteral("timerfd");
        QTest::newRow("clock") << QStringLiteral("clock");
    }
    void wakesOnceInTheNextSecond()
    {
        QFETCH(QString, kind);
        std::unique_ptr<SecondWaker> w = make(kind);
        QVERIFY(w);
        QList<qint64> wokenAt;
        w->woken = [&wokenAt] { wokenAt << QDateTime::currentMSecsSinceEpoch(); };
        // Whole seconds are compared: armed at 5.9 s, a wake-up at 6.0 s passes and one at 5.99 s
        // fails.
        const qint64 armedSecond = QDateTime::currentMSecsSinceEpoch() / 1000;
        w->arm();
        w->arm();
        QTRY_VERIFY_WITH_TIMEOUT(!wokenAt.isEmpty(), 10000);
        QCOMPARE_GT(wokenAt.first() / 1000, armedSecond);
        // Nothing more until armed again.
        QTest::qWait(2200);
        // The wait spans at least two second boundaries, enough for a repeating timer or a
        // leftover of the doubled arm() to show.
        QCOMPARE(wokenAt.size(), 1);
        w->arm();
        QTRY_COMPARE_WITH_TIMEOUT(wokenAt.size(), 2, 10000);
        QCOMPARE_GT(wokenAt[1] / 1000, wokenAt[0] / 1000);
    }
};

QTEST_GUILESS_MAIN(SecondWakerTest)
#include "tst_core_secondwaker.moc"
