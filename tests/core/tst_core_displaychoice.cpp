/*
 * Checks chooseDisplay, which picks a display mode from four strings. A non-empty qpa value wins
 * and leaves things as they are. Otherwise a Wayland socket or session type leads to XWayland if
 * an X11 display is given, and to native Wayland if not; without signs of Wayland nothing changes.
 */
#include "core/displaychoice.h"

#include <QtTest>

using namespace hv;

class DisplayChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("qpa");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<int>("expected");
        // The column type is int, so the enum values are converted once here and compared as
        // numbers.
        const int asIs = int(DisplayChoice::AsIs), xw = int(DisplayChoice::XWayland),
                  native = int(DisplayChoice::NativeWayland);
        QTest::newRow("X11 session") << ""
                                     << ""
                                     << "x11"
                                     << ":0" << asIs;
        QTest::newRow("no session type, X11 display") << ""
                                                      << ""
                                                      << ""
                                                      << ":0" << asIs;
        QTest::newRow("Wayland with XWayland") << ""
                                               << "wayland-0"
                                               << "wayland"
                                               << ":1" << xw;
        // Either sign of Wayland is enough. This row has just the socket name, the next just the
        // session type, written with a capital to show that case is ignored.
        QTest::newRow("Wayland socket only, session type unset") << ""
                                                                 << "wayland-0"
                                                                 << ""
                                                                 << ":1" << xw;
        QTest::newRow("session type only") << ""
                                           << ""
                                           << "Wayland"
                                           << ":1" << xw;
        // The one row that gives native Wayland: without an X11 display there is no XWayland to
        // use.
        QTest::newRow("Wayland without XWayland") << ""
                                                  << "wayland-0"
                                                  << "wayland"
                                                  << "" << native;
        QTest::newRow("user chose native Wayland") << "wayland"
                                                   << "wayland-0"
                                                   << "wayland"
                                                   << ":1" << asIs;
        // An explicit choice is kept even when it looks unusable: xcb is asked for here, but there
        // is no X11 display.
        QTest::newRow("user chose xcb") << "xcb"
                                        << "wayland-0"
                                        << "wayland"
                                        << "" << asIs;
        QTest::newRow("tests offscreen") << "offscreen"
                                         << ""
                                         << ""
                                         << "" << asIs;
    }
    void choice()
    {
        QFETCH(QString, qpa);
        QFETCH(QString, wayland);
        QFETCH(QString, session);
        QFETCH(QString, x11);
        QFETCH(int, expected);
        // The braces fill the members by position. All four are strings, so a swapped pair would
        // still compile and show up only as wrong results.
        QCOMPARE(int(chooseDisplay({qpa, wayland, session, x11})), expected);
    }
};

QTEST_GUILESS_MAIN(DisplayChoiceTest)
#include "tst_core_displaychoice.moc"
