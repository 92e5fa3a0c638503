/*
 * Converts settings between their typed values and the text kept in one section of the ini file.
 * The typed getters go through text() and the setters through write(), which find the key's name
 * by its row in the table. A new file is built from that same table.
 */
#include "core/configfile.h"

#include "core/platform/programdir.h"
#include "core/textutil.h"

namespace hv {

QString ConfigFile::defaultPath()
{
    return programDir() + QStringLiteral("/install.ini");
}

bool ConfigFile::exists() const
{
    return fileExists(path());
}

namespace {

// A new file ends with four blank lines; kept so the file stays byte for byte what it always was.
constexpr int blankLinesAtEnd = 4;

} // namespace

const std::array<Setting, key::RowCount> &allSettings()
{
// The enum of rows expands the same list, so a key's row number is its index here.
#define HV_ROW(name, form, text, fresh, where) Setting{QStringLiteral(text), QStringLiteral(fresh), Presence::where},
    static const std::array<Setting, key::RowCount> table{HV_SETTINGS(HV_ROW)};
#undef HV_ROW
    return table;
}

int freshValue(Key<Form::Number> k)
{
    return toInt(freshText(k));
}

QString ConfigFile::text(SettingKey k) const
{
    return m_ini.read(section(), settingOf(k).key);
}

bool ConfigFile::write(SettingKey k, const QString &text) const
{
    return m_ini.write(section(), settingOf(k).key, text);
}

int ConfigFile::value(Key<Form::Number> k) const
{
    return toInt(text(k));
}

bool ConfigFile::value(Key<Form::Switch> k) const
{
    return text(k) != QStringLiteral("关");
}

bool ConfigFile::value(Key<Form::Flag> k) const
{
    // A missing flag reads as off, whereas a missing switch reads as on.
    return toInt(text(k)) != 0;
}

QString ConfigFile::value(Key<Form::MultiLine> k) const
{
    return text(k).replace(QStringLiteral("#?"), QStringLiteral("\r\n"));
}

bool ConfigFile::setValue(Key<Form::Number> k, qint64 value) const
{
    return write(k, QString::number(value));
}

bool ConfigFile::setValue(Key<Form::Switch> k, bool on) const
{
    return write(k, on ? QStringLiteral("开") : QStringLiteral("关"));
}

bool ConfigFile::setValue(Key<Form::Flag> k, bool on) const
{
    return write(k, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ConfigFile::setValue(Key<Form::MultiLine> k, const QString &value) const
{
    QString v = value;
    // CR LF must go first: replacing LF alone would leave a stray CR before each "#?". "a\nb" is
    // stored as "a#?b" and reads back with CR LF.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("#?")).replace(u'\n', QStringLiteral("#?"));
    return write(k, v);
}

QByteArray ConfigFile::defaultConfigText()
{
    QString text = u'[' + section() + QStringLiteral("]\r\n");
    for (const Setting &s : allSettings()) {
        // Optional settings are left out and read as empty text until something writes them.
        if (s.presence == Presence::InNewFile)
            text += s.key + u'=' + s.fresh + QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n").repeated(blankLinesAtEnd);
    return toGbk(text);
}

bool ConfigFile::writeDefaults() const
{
    // This goes past IniFile, whose cache notices the new file by its changed identity at the next
    // read.
    return writeFileBytes(path(), defaultConfigText());
}

} // namespace hv
