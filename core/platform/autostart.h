#pragma once
#include <QString>

namespace hv {

// Whether the program starts with the user's session.
class Autostart {
public:
    virtual ~Autostart() = default;
    // Registers the running program; false when the entry could not be written.
    virtual bool enable() = 0;
    // Removes the entry; an entry that does not exist counts as removed.
    virtual bool disable() = 0;
    virtual bool isEnabled() const = 0;
};

} // namespace hv
