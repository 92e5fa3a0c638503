#pragma once
#include "core/platform/files.h"

#include <QString>

namespace hv {

// The folder that holds "install.ini" (see settingslocation.h), without a trailing separator.
// Tests may point it elsewhere.
QString programDir();
void setProgramDirForTesting(const QString &dir);

} // namespace hv
