#pragma once
// "install.ini" in the program directory, section "设置": the program's only persistent state.
// Each reader reads its key when it runs; IniFile keeps that cheap.
#include "core/inifile.h"
#include "core/settingstable.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace hv {

// How a setting's text is read; the form is part of the key's type, so a switch cannot be read
// as a number by mistake.
enum class Form { Text, Number, Switch, Flag, MultiLine };

struct SettingKey {
    int row;
};
template <Form F> struct Key : SettingKey {
};

namespace key {
#define HV_ROW(name, form, text, fresh, where) name##Row,
enum Row : int { HV_SETTINGS(HV_ROW) RowCount };
#undef HV_ROW
#define HV_CONST(name, form, text, fresh, where) inline constexpr Key<Form::form> name{{Row::name##Row}};
HV_SETTINGS(HV_CONST)
#undef HV_CONST
} // namespace key

enum class Presence { InNewFile, Optional };

struct Setting {
    QString key;   // its form is in the key's type
    QString fresh; // what a new file holds
    Presence presence;
};
// The table, in file order.
const std::array<Setting, key::RowCount> &allSettings();
inline const Setting &settingOf(SettingKey k)
{
    return allSettings()[size_t(k.row)];
}

// The value a new file gives a setting.
inline QString freshText(SettingKey k)
{
    return settingOf(k).fresh;
}
int freshValue(Key<Form::Number> k);

class ConfigFile {
public:
    static QString section() { return QStringLiteral("设置"); }
    // Program directory + "/install.ini", built afresh so a moved program finds its file.
    static QString defaultPath();

    explicit ConfigFile(QString path = defaultPath()) : m_ini(std::move(path)) {}
    const QString &path() const { return m_ini.path(); }
    bool exists() const;
    // There, but every key reads as missing.
    bool unreadable() const { return m_ini.unreadable(); }

    // The stored text as it stands, for edit boxes that show and store it unchanged.
    QString text(SettingKey k) const;
    bool write(SettingKey k, const QString &text) const;
    // Keys outside the table, for families of numbered keys ("闹钟2时间" .. "闹钟9开启").
    QString textOf(const QString &key) const { return m_ini.read(section(), key); }
    bool writeText(const QString &key, const QString &text) const { return m_ini.write(section(), key, text); }

    QString value(Key<Form::Text> k) const { return text(k); }
    // Truncated toward zero; missing or non-numeric gives 0.
    int value(Key<Form::Number> k) const;
    // Off only for exactly "关"; a missing key counts as on.
    bool value(Key<Form::Switch> k) const;
    bool value(Key<Form::Flag> k) const;
    // "#?" back to CR LF.
    QString value(Key<Form::MultiLine> k) const;

    bool setValue(Key<Form::Text> k, const QString &value) const { return write(k, value); }
    bool setValue(Key<Form::Number> k, qint64 value) const;
    bool setValue(Key<Form::Switch> k, bool on) const; // "开" / "关"
    bool setValue(Key<Form::Flag> k, bool on) const;   // "1" / "0"
    // Line breaks (CR LF, or LF alone as edit boxes give them) become "#?".
    bool setValue(Key<Form::MultiLine> k, const QString &value) const;

    // A new file: every InNewFile setting with its fresh value, 734 bytes of GBK.
    static QByteArray defaultConfigText();
    bool writeDefaults() const;

private:
    IniFile m_ini;
};

} // namespace hv
