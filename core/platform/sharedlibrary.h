#pragma once
// Libraries that only some runs need (sound, HTTP, the script engine) are opened when a feature
// first needs them: linked in, they and the libraries under them cost every start-up time and
// memory.
#include <QString>
#include <span>

namespace hv {

// A function to take from a library: its name, and the function pointer that receives it (the
// pointer's own address, cast).
struct LibraryFunction {
    const char *name;
    void **address;
};

// Global makes the library's symbols visible to the libraries opened after it.
enum class LibraryScope { Local, Global };

// Opens the library `soname` and fills in every function. When the library or any function is
// missing, every pointer is left null and `problem` says in one line what is missing.
bool openLibrary(const char *soname, std::span<const LibraryFunction> functions, LibraryScope scope, QString *problem);

} // namespace hv
