#include "voice/builtinclips.h"

#include <cstdint>

// The clips get a section of their own that starts on a 2 MiB boundary. The kernel maps the page
// cache in folios of up to 2 MiB, and a folio shared with the program's other constants would
// bring clip pages into the memory of every start, though no clip has played. (ELF assembler
// directives: a build for another platform embeds the clips its own way.)

// clang-format off
// The clip numbers, as they appear in the file names.
#define HV_CLIP_NUMBERS(X) \
    X(01) X(02) X(03) X(04) X(05) X(06) X(07) X(08) X(09) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) \
    X(33) X(34) X(35) X(36) X(37) X(38) X(39)
#define HV_CLIP(n) "hv_clip_" #n ": .incbin \"" HV_CLIP_DIR "/" #n ".wav\"\nhv_clip_" #n "_end:\n"
// Where each clip starts, relative to its row, and its size: no relocation at start-up.
#define HV_ROW(n) ".quad hv_clip_" #n " - ., hv_clip_" #n "_end - hv_clip_" #n "\n"

asm(".pushsection hv_clips, \"a\", @progbits\n"
    ".balign 2097152\n"
    HV_CLIP_NUMBERS(HV_CLIP)
    ".popsection\n"
    ".pushsection .rodata\n"
    ".balign 8\n"
    ".globl hv_clip_rows\n"
    ".hidden hv_clip_rows\n"
    "hv_clip_rows:\n"
    HV_CLIP_NUMBERS(HV_ROW)
    ".popsection\n");
// clang-format on

namespace {

struct ClipRow {
    std::int64_t offset;
    std::int64_t size;
};

} // namespace

extern "C" __attribute__((visibility("hidden"))) const ClipRow hv_clip_rows[hv::BuiltInClipCount];

namespace hv {

QByteArrayView builtInClip(int n)
{
    if (n < 1 || n > BuiltInClipCount)
        return {};
    const ClipRow &row = hv_clip_rows[n - 1];
    const auto start = reinterpret_cast<std::uintptr_t>(&row.offset) + std::uintptr_t(row.offset);
    return QByteArrayView(reinterpret_cast<const char *>(start), row.size);
}

} // namespace hv
