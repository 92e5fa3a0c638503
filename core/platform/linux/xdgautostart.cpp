#include "core/platform/linux/xdgautostart.h"

#include "core/appid.h"
#include "core/platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv {

XdgAutostart::XdgAutostart(QString executable) : m_executable(std::move(executable))
{
    if (m_executable.isEmpty()) {
        const QString app = QCoreApplication::applicationFilePath();
        const QString real = QFileInfo(app).canonicalFilePath();
        m_executable = real.isEmpty() ? app : real;
    }
}

QString XdgAutostart::entryPath() const
{
    // Relative values of XDG_CONFIG_HOME are invalid and must be ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/Zelkor.desktop");
}

QString XdgAutostart::execValue(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    // A name that does not survive UTF-8 cannot be written into the entry.
    if (QFile::encodeName(path) != path.toUtf8())
        return {};
    // Readers may take an "=" for the end of the program name.
    if (path.contains(u'='))
        return {};
    // Quoting inside the argument first, then the escapes of a string value, which readers
    // undo before the quoting: a literal backslash ends up as four.
    QString quoted = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%'; // not a field code
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return {}; // no escape exists for other control characters
            value += c;
        }
    }
    return value;
}

QByteArray XdgAutostart::entryText(const QString &path)
{
    const QString exec = execValue(path);
    if (exec.isEmpty())
        return {};
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Horavox\n"
                                        "Name[zh]=语音报时\n"
                                        "Comment=Talking desktop clock\n"
                                        "Comment[zh]=会报时的桌面时钟\n"
                                        "Icon=%2\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec, appId());
    return text.toUtf8();
}

bool XdgAutostart::enable()
{
    const QByteArray text = entryText(m_executable);
    if (text.isEmpty())
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileBytes(path, text);
}

bool XdgAutostart::disable()
{
    const QString path = entryPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

bool XdgAutostart::isEnabled() const
{
    return QFileInfo::exists(entryPath());
}

} // namespace hv
