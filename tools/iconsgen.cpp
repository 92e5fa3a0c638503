// Writes the application icon into an icon-theme tree: hicolor/scalable/apps/ID.svg and
// hicolor/NxN/apps/ID.png, all from the tray icon's drawing.
#include "clockwindow/trayiconimage.h"
#include "core/appid.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Has to come before the application object, which chooses its platform on construction. With
    // "offscreen" the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: horavox-icons OUTPUT-FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QString name = hv::appId();
    // ok carries the first failure through to the end: each && skips the remaining work, and one
    // message covers every case.
    bool ok = QDir().mkpath(out + QStringLiteral("scalable/apps"));
    QFile svg(out + QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"));
    ok = ok && svg.open(QIODevice::WriteOnly) && svg.write(hv::trayIconSvg()) > 0;
    svg.close();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg() fills both places, so 16 gives 16x16/apps/.
        const QString dir = out + QStringLiteral("%1x%1/apps/").arg(size);
        ok = ok && QDir().mkpath(dir) && hv::trayIconImage(size).save(dir + name + QStringLiteral(".png"), "PNG");
    }
    if (!ok) {
        std::fprintf(stderr, "horavox-icons: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
