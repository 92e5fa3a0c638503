#pragma once
#include "core/platform/autostart.h"

namespace hv {

// The XDG autostart entry "Zelkor.desktop" under $XDG_CONFIG_HOME (or ~/.config)/autostart,
// starting the executable that is actually running.
class XdgAutostart : public Autostart {
public:
    // An empty path means the running executable, with symbolic links resolved.
    explicit XdgAutostart(QString executable = {});
    bool enable() override;
    bool disable() override;
    bool isEnabled() const override;

    QString entryPath() const;
    QString executable() const { return m_executable; }

    // The Exec value that runs exactly `path`; empty when no entry can name it.
    static QString execValue(const QString &path);
    static QByteArray entryText(const QString &path);

private:
    QString m_executable;
};

} // namespace hv
