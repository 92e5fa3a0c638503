// A private bus for a python3-dbusmock service, and what the mock recorded for one method.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QProcess>
#include <QVariantList>
#include <initializer_list>
#include <optional>

namespace hv::test {

// Starts a bus daemon of its own on `socketPath`; its address, or empty when none came up.
inline QString startPrivateBus(QProcess &daemon, const QString &socketPath)
{
    const QString address = QStringLiteral("unix:path=") + socketPath;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=") + address});
    if (!daemon.waitForStarted(5000))
        return {};
    for (int i = 0; i < 50 && !daemon.canReadLine(); ++i)
        daemon.waitForReadyRead(100);
    const QString printed = QString::fromUtf8(daemon.readLine()).trimmed();
    return printed.startsWith(address) ? printed : QString();
}

// Empty when the mock did not answer, so "no calls" cannot be mistaken for a missing mock.
inline std::optional<QList<QVariantList>> mockMethodCalls(const QDBusConnection &bus, const QString &service,
                                                          const QString &path, const QString &method)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                      QStringLiteral("GetMethodCalls"));
    ask << method;
    const QDBusMessage reply = QDBusConnection(bus).call(ask);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    // a(tav): time stamp and arguments of each call
    QList<QVariantList> calls;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 stamp = 0;
        QVariantList args;
        list.beginStructure();
        list >> stamp;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant v;
            list >> v;
            args << v.variant();
        }
        list.endArray();
        list.endStructure();
        calls << args;
    }
    list.endArray();
    return calls;
}

// Ends the test's own processes, the mock before its bus.
inline void stopProcesses(std::initializer_list<QProcess *> processes)
{
    for (QProcess *p : processes) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
        p->waitForFinished(2000);
    }
}

// -1 when the mock did not answer.
inline qsizetype callCount(const std::optional<QList<QVariantList>> &calls)
{
    return calls ? calls->size() : -1;
}

} // namespace hv::test
