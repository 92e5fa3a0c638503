#include "core/platform/settingslocation.h"

#include "core/appid.h"
#include "core/platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#ifndef HV_INSTALL_BINDIR
#define HV_INSTALL_BINDIR ""
#endif

namespace hv {

Q_LOGGING_CATEGORY(lcSettings, "horavox.config", QtWarningMsg)

SettingsLocation chooseSettingsLocation(const SettingsFacts &f)
{
    // A file already beside the executable wins: moving it would lose the user's settings. Not
    // in a folder other users can write, though: they could plant a link to any of our files.
    const bool beside = f.iniInExeDir || (!f.installedCopy && f.exeDirWritable);
    if (beside && f.exeDirShared.isEmpty())
        return {SettingsLocation::Portable, f.exeDir, f.installedCopy, {}};
    return {SettingsLocation::Installed, f.configHome + QStringLiteral("/horavox"), f.installedCopy,
            beside ? f.exeDirShared : QString()};
}

namespace {

QString executableDir()
{
    // Readable before QCoreApplication exists, so --help can name the file.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(exe).absolutePath();
}

bool isInstalledCopy(const QString &exeDir, const QString &installBinDir)
{
    if (!installBinDir.isEmpty() && QFileInfo(exeDir) == QFileInfo(installBinDir))
        return true;
    // "cmake --install --prefix" and the package choose the prefix after the build: recognise
    // the install by the menu entry the install rules put beside the bin folder.
    return QFileInfo::exists(exeDir + QStringLiteral("/../share/applications/") + appId() + QStringLiteral(".desktop"));
}

} // namespace

SettingsFacts currentSettingsFacts()
{
    SettingsFacts f;
    f.exeDir = executableDir();
    f.installBinDir = QStringLiteral(HV_INSTALL_BINDIR);
    f.installedCopy = isInstalledCopy(f.exeDir, f.installBinDir);
    f.iniInExeDir = QFileInfo(f.exeDir + QStringLiteral("/install.ini")).isFile();
    f.exeDirWritable = QFileInfo(f.exeDir).isWritable();
    f.exeDirShared = sharedPlaceProblem(f.exeDir + QStringLiteral("/install.ini"));
    // Relative values of XDG_CONFIG_HOME are invalid and must be ignored.
    f.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (f.configHome.isEmpty() || !QDir::isAbsolutePath(f.configHome))
        f.configHome = QDir::homePath() + QStringLiteral("/.config");
    return f;
}

const SettingsLocation &settingsLocation()
{
    static const SettingsLocation location = chooseSettingsLocation(currentSettingsFacts());
    return location;
}

bool prepareSettingsDir()
{
    const SettingsLocation &l = settingsLocation();
    if (!l.notBeside.isEmpty())
        qCWarning(lcSettings, "%s: install.ini is kept in %s instead", qPrintable(l.notBeside),
                  qPrintable(QDir::toNativeSeparators(l.dir + u'/')));
    qCInfo(lcSettings) << "settings file" << l.iniPath()
                       << (l.kind == SettingsLocation::Installed ? "(installed copy)" : "(portable copy)");
    if (l.kind == SettingsLocation::Portable || QDir().mkpath(l.dir))
        return true;
    qCWarning(lcSettings) << "cannot create the settings folder" << l.dir;
    return false;
}

} // namespace hv
