// A minimal frameless Qt 6 clock: one label, one 1 s timer. The benchmarks run it beside horavox
// so both are measured on the same machine in the same run.
//
// usage: minimalclock [--translucent] [--at X,Y]
//   --translucent  see-through background, always on top, one line of Chinese text: the
//                  yardstick bench/sidebyside.py compares horavox with
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool translucent = args.contains(QStringLiteral("--translucent"));
    QPoint at(510, 200);
    if (const qsizetype i = args.indexOf(QStringLiteral("--at")); i > 0 && i + 1 < args.size()) {
        const QStringList xy = args.at(i + 1).split(u',');
        at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
    }
    QLabel label;
    label.setWindowFlags(translucent ? Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                                     : Qt::FramelessWindowHint);
    if (translucent)
        label.setAttribute(Qt::WA_TranslucentBackground);
    label.setWindowTitle(QStringLiteral("minimalclock"));
    label.setGeometry(at.x(), at.y(), 400, 110);
    QFont f = label.font();
    f.setPointSize(translucent ? 28 : 40);
    label.setFont(f);
    const QString format = translucent ? QStringLiteral("hh:mm:ss 时钟") : QStringLiteral("hh:mm:ss");
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { label.setText(QTime::currentTime().toString(format)); });
    tick.start(1000);
    label.setText(QTime::currentTime().toString(format));
    label.show();
    return app.exec();
}
