#include "clockwindow/colourkeyregion.h"

#include <QBitmap>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace hv;

namespace {

const QRgb Key = qRgb(0, 0, 0);

// What the colour key used before: a mask of the key colour, as a bitmap, as a region.
QRegion throughQt(const QImage &image, const QRect &area)
{
    const QRect a = area & image.rect();
    const QImage keep = image.copy(a).createMaskFromColor(Key, Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(keep)).translated(a.topLeft());
}

QImage face(const QString &what)
{
    QImage image(399, 170, QImage::Format_RGB32);
    image.fill(Key);
    if (what == QStringLiteral("digits")) {
        QPainter p(&image);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(48);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(128, 224, 0));
        p.drawText(QRect(0, 0, 399, 110), Qt::AlignCenter, QStringLiteral("12:34:56"));
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(255, 255, 0));
        p.drawText(QPoint(5, 150), QStringLiteral("2027-1-4 星期一 丙午年(马)冬月廿七"));
    } else if (what == QStringLiteral("noise")) {
        QRandomGenerator rng(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (rng.bounded(2))
                    image.setPixel(x, y, qRgb(1, 2, 3));
    } else if (what == QStringLiteral("stripes")) {
        // Runs of equal rows and single differing ones: bands must start and end in the right rows.
        for (int y = 0; y < image.height(); ++y)
            for (int x = (y / 3) % 5; x < image.width(); x += 7 + (y % 11 == 0))
                image.setPixel(x, y, qRgb(200, 0, 0));
    } else if (what == QStringLiteral("no key")) {
        image.fill(qRgb(9, 9, 9));
    }
    return image;
}

} // namespace

class ColourKeyRegionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheMask_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QRect>("area");
        const QRect whole(0, 0, 399, 170);
        QTest::newRow("digits, whole face") << "digits" << whole;
        QTest::newRow("digits, the seconds") << "digits" << QRect(280, 20, 90, 70);
        QTest::newRow("noise, whole") << "noise" << whole;
        QTest::newRow("noise, area off the origin") << "noise" << QRect(17, 33, 101, 57);
        QTest::newRow("stripes") << "stripes" << whole;
        QTest::newRow("area reaching past the image") << "stripes" << QRect(350, 150, 100, 100);
        QTest::newRow("all key") << "all key" << whole;
        QTest::newRow("no key") << "no key" << QRect(3, 4, 50, 60);
        QTest::newRow("empty area") << "digits" << QRect(10, 10, 0, 5);
    }
    void sameAsTheMask()
    {
        QFETCH(QString, image);
        QFETCH(QRect, area);
        const QImage img = face(image);
        const QRegion got = pixelsOtherThan(img, area, Key);
        const QRegion expected = throughQt(img, area);
        QVERIFY2(got.xored(expected).isEmpty(), qPrintable(QStringLiteral("%1 rects against %2, %3 differ")
                                                               .arg(got.rectCount())
                                                               .arg(expected.rectCount())
                                                               .arg(got.xored(expected).rectCount())));
        // Pixel by pixel as well: a region whose bands are malformed answers wrongly here.
        const QRect a = area & img.rect();
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x)
                if (got.contains(QPoint(x, y)) != (img.pixel(x, y) != Key))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
    }

    // Painting the colour key makes its pixels see-through and reads the outline in that pass.
    void replaceKeyReadsWhatItReplaces()
    {
        for (const QString &name : {QStringLiteral("digits"), QStringLiteral("stripes"), QStringLiteral("no key")}) {
            const QImage img = face(name);
            QImage replaced = img.copy();
            replaced.reinterpretAsFormat(QImage::Format_ARGB32); // as painted: alpha is read back
            const QRegion got = replaceKey(replaced, Key, 0x00000000);
            QVERIFY(got.xored(pixelsOtherThan(img, img.rect(), Key)).isEmpty());
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (replaced.pixel(x, y) != (img.pixel(x, y) == Key ? 0x00000000 : img.pixel(x, y)))
                        QFAIL(qPrintable(QStringLiteral("%1: pixel (%2, %3)").arg(name).arg(x).arg(y)));
        }
    }

    void usableInRegionArithmetic()
    {
        // The colour key keeps its region from paint to paint by cutting out the painted area and
        // adding what is there now; the result must equal the region made afresh.
        const QImage before = face(QStringLiteral("noise"));
        QImage after = before.copy();
        QPainter(&after).fillRect(QRect(100, 40, 80, 50), QColor(Key));
        const QRect changed(100, 40, 80, 50);
        const QRegion kept = pixelsOtherThan(before, before.rect(), Key).subtracted(changed) +
                             pixelsOtherThan(after, changed, Key);
        QVERIFY(kept.xored(pixelsOtherThan(after, after.rect(), Key)).isEmpty());
        QVERIFY(!kept.intersects(changed));
    }
};

QTEST_MAIN(ColourKeyRegionTest)
#include "tst_clockwindow_colourkeyregion.moc"
