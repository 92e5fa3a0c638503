#include "core/platform/linux/fontfiles.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace hv {

namespace {

using OpenFace = FT_Error (*)(FT_Library, const char *, FT_Long, FT_Face *);

int fdOf(FT_Stream s)
{
    return int(s->descriptor.value);
}

unsigned long readAt(FT_Stream s, unsigned long offset, unsigned char *buffer, unsigned long count)
{
    if (count == 0) // a seek: non-zero refuses it
        return offset > s->size ? 1 : 0;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = pread(fdOf(s), buffer + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// FreeType calls it when the face is done with, and when opening fails.
void closeStream(FT_Stream s)
{
    close(fdOf(s));
    delete s;
}

// FreeType's own opener, the one after the program's: it opens or refuses what a stream cannot
// (formats found by the file's name, such as Mac resource forks), so faces and errors are its own.
FT_Error freetypeOpens(FT_Library library, const char *path, FT_Long index, FT_Face *face)
{
    static const auto next = reinterpret_cast<OpenFace>(dlsym(RTLD_NEXT, "FT_New_Face"));
    return next ? next(library, path, index, face) : FT_Err_Cannot_Open_Resource;
}

} // namespace

FT_Error openFontFile(FT_Library library, const char *path, FT_Long index, FT_Face *face)
{
    const int fd = library && path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        if (fd >= 0)
            close(fd);
        return freetypeOpens(library, path, index, face);
    }
    auto *stream = new (std::nothrow) FT_StreamRec{};
    if (!stream) {
        close(fd);
        return FT_Err_Out_Of_Memory;
    }
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = readAt;
    stream->close = closeStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // FreeType closes the stream when opening fails.
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    return error != 0 ? freetypeOpens(library, path, index, face) : error;
}

} // namespace hv

// The program's FT_New_Face, which Qt's font engine and fontconfig call in place of FreeType's
// when the executable exports it (app/CMakeLists.txt).
extern "C" FT_Error FT_New_Face(FT_Library library, const char *path, FT_Long index, FT_Face *face)
{
    return hv::openFontFile(library, path, index, face);
}
