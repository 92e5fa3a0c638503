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

// FreeType's own opener, the one after the program's.
OpenFace freetypeOpener()
{
    static const auto next = reinterpret_cast<OpenFace>(dlsym(RTLD_NEXT, "FT_New_Face"));
    return next;
}

} // namespace

FT_Error openFontFile(FT_Library library, const char *path, FT_Long index, FT_Face *face)
{
    if (!library || !path)
        return !library ? FT_Err_Invalid_Library_Handle : FT_Err_Invalid_Argument;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FT_Err_Cannot_Open_Resource;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        const OpenFace own = freetypeOpener();
        return own ? own(library, path, index, face) : FT_Err_Cannot_Open_Stream;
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
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    // What a stream cannot open (formats found by the file's name, such as Mac resource forks)
    // is FreeType's own to open or refuse: the same faces, the same errors.
    if (error != 0)
        if (const OpenFace own = freetypeOpener())
            return own(library, path, index, face);
    return error;
}

} // namespace hv

// The program's FT_New_Face, which Qt's font engine and fontconfig call in place of FreeType's
// when the executable exports it (app/CMakeLists.txt).
extern "C" FT_Error FT_New_Face(FT_Library library, const char *path, FT_Long index, FT_Face *face)
{
    return hv::openFontFile(library, path, index, face);
}
