#pragma once
// Windows private-profile rules over a GB18030 file: names compare without regard to case,
// blanks around names and values are ignored, a read returns at most 10,239 bytes (empty when
// anything is missing), a write replaces the key's line in place and keeps every other line
// byte for byte. Every call reads the file afresh, so a read always sees the latest write.
#include <QString>

namespace hv {

class IniFile {
public:
    static constexpr int MaxValueBytes = 10239;
    // A larger file is treated as unreadable.
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;

    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    QString read(const QString &section, const QString &key) const;
    // False when the file could not be replaced, or exists but cannot be read; the old file is
    // then left as it was.
    bool write(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};

} // namespace hv
