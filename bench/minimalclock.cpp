// A minimal frameless Qt 6 clock: one label, one 1 s timer. The footprint script runs it beside
// horavox so both are measured on the same machine in the same run.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.setWindowTitle(QStringLiteral("minimalclock"));
    label.setGeometry(510, 200, 400, 110);
    QFont f = label.font();
    f.setPointSize(40);
    label.setFont(f);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { label.setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    tick.start(1000);
    label.setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    label.show();
    return app.exec();
}
