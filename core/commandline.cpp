/*
 * Turns the program's arguments into a result that says whether to run or to print, with the text
 * and exit code; nothing is printed here. The first argument decides, because each path through
 * the loop returns, so later ones are not looked at.
 */
#include "core/commandline.h"

namespace hv {

QString helpText(const QString &settingsFile, bool installed)
{
    // Both values go in through one arg() call, so a "%2" inside the path stays as it is; chained
    // calls would replace it.
    return QStringLiteral("Usage: horavox [--help | --version]\n"
                          "语音报时 Horavox: a talking desktop clock. Without options it shows the clock;\n"
                          "right-click the clock or its tray icon for the menu.\n"
                          "\n"
                          "  -h, --help     print this help and exit\n"
                          "  -v, --version  print the version and exit\n"
                          "\n"
                          "Settings file: %1\n"
                          "  (%2)\n")
        .arg(settingsFile,
             installed ? QStringLiteral("an installed copy keeps its settings in the user's configuration folder")
                       : QStringLiteral("a portable copy keeps its settings beside the executable"));
}

CommandLineResult parseCommandLine(const QStringList &args, const QString &version, const QString &settingsFile,
                                   bool installed)
{
    CommandLineResult r;
    for (const QString &a : args) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            return {CommandLineResult::Print, 0, helpText(settingsFile, installed), {}};
        }
        if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            return {CommandLineResult::Print, 0, QStringLiteral("horavox %1\n").arg(version), {}};
        }
        // A lone "-" counts as an option, an empty argument as unexpected.
        const QString what = a.startsWith(u'-') ? QStringLiteral("unknown option")
                                                : QStringLiteral("unexpected argument");
        return {CommandLineResult::Print,
                2,
                {},
                QStringLiteral("horavox: %1 '%2'\n").arg(what, a) + helpText(settingsFile, installed)};
    }
    // Reached only with no arguments; the defaults mean Run with exit code 0.
    return r;
}

} // namespace hv
