#pragma once
// Windows private-profile rules over a GB18030 file (or a UTF-8 one, as a Linux editor saves
// it): names compare without regard to case, blanks around names and values are ignored, a read
// returns at most 10,239 bytes (empty when anything is missing), a write replaces the key's line
// in place and keeps every other line byte for byte. The file is parsed once into a table and
// again only when its identity (inode, size, timestamps) changes, so a read sees the latest
// write, also another program's, without reading the file.
#include <QMutex>
#include <QString>

#include <memory>

namespace hv {

class IniFile {
public:
    static constexpr int MaxValueBytes = 10239;
    // A larger file is treated as unreadable.
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;

    explicit IniFile(QString path);
    ~IniFile();
    const QString &path() const { return m_path; }

    QString read(const QString &section, const QString &key) const;
    // There but not readable (no read permission, not a regular file, too large): every read
    // gives the empty text.
    bool unreadable() const;
    // False when the file could not be replaced, or exists but cannot be read; the old file is
    // then left as it was.
    bool write(const QString &section, const QString &key, const QString &value) const;

    struct Table;

private:
    const Table &current() const;

    QString m_path;
    mutable QMutex m_mutex;
    mutable std::unique_ptr<Table> m_table;
};

} // namespace hv
