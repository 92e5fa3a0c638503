/*
 * Checks how a ClockFaceElement paints by comparing pixels. A plain QLabel given the same font,
 * palette and size serves as the reference picture. For changes of text, pictures taken before and
 * after show which pixels really changed, and changedArea must cover them all while staying narrow
 * for a new second. The last test reads the text the way a screen reader does.
 */
#include "clockwindow/clockfaceelement.h"
#include "ui/fonts.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace hv;

namespace {

// The element (or any widget) alone, drawn over white so that text pixels differ from the rest.
QImage drawn(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    // DrawChildren without DrawWindowBackground leaves the widget's own background out, so the
    // white fill stays behind the text.
    w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Walks over the size of a, so b must be at least as large. Each differing pixel is added as a 1x1
// rectangle.
QRegion differing(const QImage &a, const QImage &b)
{
    QRegion r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r += QRect(x, y, 1, 1);
    return r;
}

} // namespace

class FaceElementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the elements below get their fonts with the
    // substitutions already in place.
    void initTestCase() { installFontSubstitutions(); }

    // Each element draws its text as a plain label of the same font, colour and place does.
    void drawsLikeALabel_data()
    {
        QTest::addColumn<int>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("italic");
        QTest::newRow("time") << int(Element::Time) << QStringLiteral("09:05:03") << false;
        QTest::newRow("time, italic") << int(Element::Time) << QStringLiteral("23:59:59") << true;
        QTest::newRow("lunar") << int(Element::Lunar) << QStringLiteral("丙午年(马)冬月初八 寅时三刻") << false;
        QTest::newRow("memo, two lines") << int(Element::Memo) << QStringLiteral("第一行\n第二 line") << false;
        // A label without a buddy draws ampersands as they are, so the element must not take them
        // for shortcut markers.
        QTest::newRow("ampersand") << int(Element::Memo) << QStringLiteral("A&B && C") << false;
    }
    void drawsLikeALabel()
    {
        QFETCH(int, element);
        QFETCH(QString, text);
        QFETCH(bool, italic);
        ClockFaceElement e(Element(element), nullptr);
        e.setItalic(italic);
        e.setTextColour(0x0000ff);
        e.setText(text);
        QLabel label;
        // The default, AutoText, could take some texts for rich text and lay them out differently.
        label.setTextFormat(Qt::PlainText);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Font, palette and size are copied from the element after it is set up, so a difference
        // in the pictures comes from layout or painting and not from the settings.
        label.setFont(e.font());
        label.setPalette(e.palette());
        label.setAttribute(Qt::WA_TranslucentBackground);
        label.resize(e.size());
        label.setText(text);
        QCOMPARE(drawn(&e), drawn(&label));
    }

    // A change of text redraws at least every pixel that changes, and a new second far less
    // than the whole time.
    void changedAreaCoversTheChange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("small");
        QTest::newRow("a second") << QStringLiteral("09:05:03") << QStringLiteral("09:05:04") << false << true;
        // Two digits change here, 09 to 10, and the slanted glyphs reach beyond their own cells;
        // the area must take in that overhang and still stay under half the width.
        QTest::newRow("a second, italic") << QStringLiteral("09:05:09") << QStringLiteral("09:05:10") << true << true;
        QTest::newRow("an hour") << QStringLiteral("09:59:59") << QStringLiteral("10:00:00") << true << false;
        QTest::newRow("shorter") << QStringLiteral("12:00:00") << QStringLiteral("12:0") << false << false;
        QTest::newRow("longer") << QStringLiteral("1:2") << QStringLiteral("1:23:45 WWW") << true << false;
        QTest::newRow("Chinese") << QStringLiteral("星期一") << QStringLiteral("星期二") << false << false;
        // With one side empty, the area has to cover all the pixels of the other text.
        QTest::newRow("from empty") << QString() << QStringLiteral("09:05:03") << false << false;
        QTest::newRow("to empty") << QStringLiteral("09:05:03") << QString() << true << false;
    }
    void changedAreaCoversTheChange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, italic);
        QFETCH(bool, small);
        ClockFaceElement e(Element::Time, nullptr);
        e.setFontSize(48);
        e.setItalic(italic);
        e.setText(from);
        const QImage before = drawn(&e);
        e.setText(to);
        const QImage after = drawn(&e);
        // Both texts are passed in, so it can be asked after the change; size and slant are those
        // set above.
        const QRect area = e.changedArea(from, to);
        const QRegion changed = differing(before, after);
        // Without a visible change the coverage check below would pass whatever the area was.
        QVERIFY(!changed.isEmpty());
        QVERIFY2(
            changed.subtracted(area).isEmpty(),
            qPrintable(QStringLiteral("changed %1 outside %2")
                           .arg(QDebug::toString(changed.subtracted(area).boundingRect()), QDebug::toString(area))));
        if (small)
            QVERIFY2(area.width() < e.width() / 2, qPrintable(QDebug::toString(area)));
    }

    // Text that shaping joins or reorders is redrawn whole.
    void shapedTextRedrawsWhole()
    {
        ClockFaceElement e(Element::Memo, nullptr);
        // U+0301 is a combining accent: it alters the c before it, although the strings differ
        // only by an added character at the end.
        QCOMPARE(e.changedArea(QStringLiteral("abc"), QStringLiteral("abc\u0301")), e.rect());
        // U+05D0 is a Hebrew letter, which is laid out from right to left.
        QCOMPARE(e.changedArea(QStringLiteral("abc"), QStringLiteral("ab\u05d0")), e.rect());
        // A line break is enough for a whole redraw, even though just the last letter differs.
        QCOMPARE(e.changedArea(QStringLiteral("a\nb"), QStringLiteral("a\nc")), e.rect());
    }

    void screenReadersReadTheText()
    {
        ClockFaceElement e(Element::Time, nullptr);
        e.setText(QStringLiteral("09:05:03"));
        // The interface belongs to Qt and is not deleted here. It is kept across the second
        // setText, so the name must be read from the element at each call and not remembered.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&e);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::StaticText);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("09:05:03"));
        e.setText(QStringLiteral("09:05:04"));
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("09:05:04"));
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(FaceElementTest)
#include "tst_clockwindow_faceelement.moc"
