#pragma once
// Stored values that would leave the clock unseen or unreadable without a word.
#include <QStringList>

namespace hv {

class ConfigFile;

// One line for the user per such value: which key holds what, how it reads and what the clock
// does with it. The values are still used as they read; this only says so. Empty when none.
QStringList hidingValueNotes(const ConfigFile &config);

} // namespace hv
