#include "core/configfile.h"

#include "core/platform/programdir.h"
#include "core/textutil.h"

#include <QFile>

namespace hv {

QString ConfigFile::defaultPath()
{
    return programDir() + QStringLiteral("/install.ini");
}

bool ConfigFile::exists() const
{
    return fileExists(path());
}

QString ConfigFile::text(const QString &key) const
{
    return m_ini.read(section(), key);
}

int ConfigFile::number(const QString &key) const
{
    return toInt(text(key));
}

bool ConfigFile::isOn(const QString &key) const
{
    return text(key) != QStringLiteral("关");
}

QString ConfigFile::multiLine(const QString &key) const
{
    return text(key).replace(QStringLiteral("#?"), QStringLiteral("\r\n"));
}

bool ConfigFile::write(const QString &key, const QString &value) const
{
    return m_ini.write(section(), key, value);
}

bool ConfigFile::writeSwitch(const QString &key, bool on) const
{
    return write(key, on ? QStringLiteral("开") : QStringLiteral("关"));
}

bool ConfigFile::writeNumber(const QString &key, qint64 value) const
{
    return write(key, QString::number(value));
}

bool ConfigFile::writeMultiLine(const QString &key, const QString &value) const
{
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("#?")).replace(u'\n', QStringLiteral("#?"));
    return write(key, v);
}

QByteArray ConfigFile::defaultConfigText()
{
    QFile f(QStringLiteral(":/horavox/install.ini"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool ConfigFile::writeDefaults() const
{
    return writeFileBytes(path(), defaultConfigText());
}

} // namespace hv
