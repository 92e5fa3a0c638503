#pragma once
#include "core/platform/files.h"

#include <QString>

namespace hv {

// The executable's directory, without a trailing separator. Tests may point it elsewhere.
QString programDir();
void setProgramDirForTesting(const QString &dir);

} // namespace hv
