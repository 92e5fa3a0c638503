/*
 * Resolves a caller's table of function pointers through dlopen and dlsym, all or nothing.
 */
#include "core/platform/sharedlibrary.h"

#include <dlfcn.h>

namespace hv {

bool openLibrary(const char *soname, std::span<const LibraryFunction> functions, LibraryScope scope, QString *problem)
{
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void *library = dlopen(soname, RTLD_NOW | (scope == LibraryScope::Global ? RTLD_GLOBAL : RTLD_LOCAL));
    if (!library) {
        *problem = QString::fromLocal8Bit(dlerror());
        return false;
    }
    for (const LibraryFunction &f : functions) {
        *f.address = dlsym(library, f.name);
        if (!*f.address) {
            *problem = QStringLiteral("%1 has no %2").arg(QLatin1String(soname), QLatin1String(f.name));
            // Earlier entries may already point into the library about to be closed.
            for (const LibraryFunction &g : functions)
                *g.address = nullptr;
            dlclose(library);
            return false;
        }
    }
    // The library stays open, since the filled pointers lead into it.
    return true;
}

} // namespace hv
