/*
 * Tests that CaretRest stops the text caret's blinking after a spell without input and brings it
 * back on input or on destruction. The blink is observed through the application-wide cursor flash
 * time, where 0 means a steady caret, and in one test also through counted repaints. Because every
 * test shares that one setting, each starts by resetting it.
 */
#include "ui/caretrest.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

using namespace hv;
using namespace std::chrono_literals;

namespace {

// Counts the paints a caret's blinking causes.
class CountingEdit : public QLineEdit {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        QLineEdit::paintEvent(e);
    }
};

int flashTime()
{
    return QGuiApplication::styleHints()->cursorFlashTime();
}

} // namespace

class TestCaretRest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so a flash time of 0 left
    // by one cannot leak into the next.
    void init() { QGuiApplication::styleHints()->setCursorFlashTime(1000); }

    void restsAfterNoInputAndWakesOnInput()
    {
        CountingEdit edit;
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&edit));

        // Blinking, the box repaints by itself.
        edit.paints = 0;
        QTRY_VERIFY(edit.paints > 0);

        CaretRest rest(50ms);
        QTRY_VERIFY(rest.resting());
        QCOMPARE(flashTime(), 0);
        QTest::qWait(100); // the repaint that shows the caret steady
        edit.paints = 0;
        QTest::qWait(1200); // more than two blinks' time
        QCOMPARE(edit.paints, 0);

        QTest::keyClick(&edit, Qt::Key_A);
        // Checked without spinning the event loop, so waking has to happen while the key event is
        // being delivered, not on a later timer.
        QVERIFY(!rest.resting());
        QCOMPARE(flashTime(), 1000);
        QCOMPARE(edit.text(), QStringLiteral("a"));
        edit.paints = 0;
        QTRY_VERIFY(edit.paints > 0); // blinking again...
        QTRY_VERIFY(rest.resting());  // ...until the next rest
    }

    void wakeEvents_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("key") << 0;
        QTest::newRow("click") << 1;
        QTest::newRow("focus") << 2;
    }

    void wakeEvents()
    {
        QFETCH(int, kind);
        QLineEdit a, b;
        a.show();
        b.show();
        CaretRest rest(50ms);
        QTRY_VERIFY(rest.resting());
        switch (kind) {
        case 0:
            QTest::keyClick(&a, Qt::Key_B);
            break;
        case 1:
            QTest::mouseClick(&a, Qt::LeftButton);
            break;
        default: {
            // Sent straight to the widget, so this row does not depend on the platform activating
            // a window.
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(&b, &in);
        }
        }
        QVERIFY(!rest.resting());
        QCOMPARE(flashTime(), 1000);
    }

    void endingRestoresTheBlink()
    {
        {
            // The inner scope destroys the object while it is resting, so its destructor must put
            // back 1000.
            CaretRest rest(1ms);
            QTRY_VERIFY(rest.resting());
        }
        QCOMPARE(flashTime(), 1000);
    }

    void leavesASteadyDesktopAlone()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        QLineEdit edit;
        edit.show();
        CaretRest rest(1ms);
        // Fifty times the 1 ms delay, ample time for a rest to begin if one were going to.
        QTest::qWait(50);
        QVERIFY(!rest.resting());
        QTest::keyClick(&edit, Qt::Key_C);
        QCOMPARE(flashTime(), 0);
    }
};

QTEST_MAIN(TestCaretRest)
#include "tst_ui_caretrest.moc"
