#pragma once
// The few options the program takes, read before any window system is touched.
#include <QString>
#include <QStringList>

namespace hv {

struct CommandLineResult {
    enum Action { Run, Print };
    Action action = Run;
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// args without the program name. settingsFile and installed describe the install.ini in use.
CommandLineResult parseCommandLine(const QStringList &args, const QString &version, const QString &settingsFile,
                                   bool installed);
QString helpText(const QString &settingsFile, bool installed);

} // namespace hv
