#pragma once
#include <QByteArray>
#include <QString>

namespace hv {

// The folder that holds "install.ini" (see settingslocation.h), without a trailing separator.
// Tests may point it elsewhere.
QString programDir();
void setProgramDirForTesting(const QString &dir);

// Plain file operations; a failure gives empty bytes or false, never an exception.
bool fileExists(const QString &path);
QByteArray readFileBytes(const QString &path);
// Writes through a temporary file renamed over the target, so the old file survives a failure.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

} // namespace hv
