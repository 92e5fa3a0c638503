#pragma once
// Which folder holds "install.ini": beside the executable for a portable copy, under the
// user's configuration folder for an installed one.
#include <QString>

namespace hv {

struct SettingsFacts {
    QString exeDir;             // the running executable's folder
    QString installBinDir;      // where the build's install rules put the executable
    bool installedCopy = false; // exeDir is installBinDir, or the install rules' files sit beside it
    bool iniInExeDir = false;
    bool exeDirWritable = false;
    QString exeDirShared; // why install.ini beside the executable must not be used (sharedPlaceProblem)
    QString configHome;   // $XDG_CONFIG_HOME or ~/.config
};

struct SettingsLocation {
    enum Kind { Portable, Installed };
    Kind kind = Portable;
    QString dir;                // without a trailing separator
    bool installedCopy = false; // the install rules' files (menu entry, icons) are in place
    QString notBeside;          // why the file beside the executable is not used, when it would be
    QString iniPath() const { return dir + QStringLiteral("/install.ini"); }
};

// The decision alone, from facts gathered elsewhere.
SettingsLocation chooseSettingsLocation(const SettingsFacts &facts);

// The facts of this process: the executable from /proc (no application object needed), the
// environment and the file system.
SettingsFacts currentSettingsFacts();

// chooseSettingsLocation(currentSettingsFacts()), decided once per run.
const SettingsLocation &settingsLocation();

// Creates the folder of an installed copy's settings, so the first-start question can write there.
bool prepareSettingsDir();

} // namespace hv
