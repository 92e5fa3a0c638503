// The message box that does not wait, on the real Qt implementation.
#include "core/platform/linux/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace hv;

class QtDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void askReturnsAtOnceAndReportsTheButton_data();
    void askReturnsAtOnceAndReportsTheButton();
};

void QtDialogsTest::askReturnsAtOnceAndReportsTheButton_data()
{
    QTest::addColumn<QString>("press"); // a button's caption, or "" for the Escape key
    QTest::addColumn<int>("answer");
    QTest::newRow("确定") << u"确定"_qs << 0;
    QTest::newRow("second button") << u"5分钟后再响"_qs << 1;
    QTest::newRow("third button") << u"10分钟后再响"_qs << 2;
    QTest::newRow("Escape counts as the first") << QString() << 0;
}

void QtDialogsTest::askReturnsAtOnceAndReportsTheButton()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    QtDialogs dialogs;
    QList<int> answers;
    dialogs.ask(u"起床\n带伞"_qs, {u"确定"_qs, u"5分钟后再响"_qs, u"10分钟后再响"_qs},
                [&answers](int i) { answers << i; });
    // The box is not handed to the test, so it is searched for among the visible top-level
    // windows.
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            box = b;
    QVERIFY(box);
    // A QPointer turns null when the box is deleted, so it can be tested after the raw pointer has
    // gone stale.
    QPointer<QMessageBox> alive(box);
    QCOMPARE(box->windowTitle(), Dialogs::caption());
    QCOMPARE(box->text(), u"起床\n带伞"_qs);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // Still empty here, so ask() came back before any button was pressed.
    QCOMPARE(answers, QList<int>());
    if (press.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        // findChild matches object names, so each button pressed here must carry its caption as
        // its objectName as well as its text.
        auto *b = box->findChild<QPushButton *>(press);
        QVERIFY(b);
        QCOMPARE(b->text(), press);
        b->click();
    }
    // Comparing whole lists also catches a callback that runs twice: {1, 1} is not {1}.
    QCOMPARE(answers, QList<int>{answer});
    // The macro keeps the event loop running while it waits, so a deferred deletion passes too.
    QTRY_VERIFY(alive.isNull()); // the box goes once answered
}

QTEST_MAIN(QtDialogsTest)
#include "tst_ui_qtdialogs.moc"
