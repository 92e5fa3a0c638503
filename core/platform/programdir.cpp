/*
 * Yields the settings location's folder, decided once per run, unless an override is set.
 */
#include "core/platform/programdir.h"

#include "core/platform/settingslocation.h"

#include <QCoreApplication>

namespace hv {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return settingsLocation().dir;
}

void setProgramDirForTesting(const QString &dir)
{
    // An empty dir lifts the override again, since programDir() tests for emptiness.
    overrideDir() = dir;
}

} // namespace hv
