#include "voice/builtinclips.h"

#include <cstdint>

// The clips get a section of their own that starts on a 2 MiB boundary. The kernel maps the page
// cache in folios of up to 2 MiB, and a folio shared with the program's other constants would
// bring clip pages into the memory of every start, though no clip has played. (ELF assembler
// directives: a build for another platform embeds the clips its own way.)
#define HV_CLIP(n) "hv_clip_" #n ": .incbin \"" HV_CLIP_DIR "/" #n ".wav\"\nhv_clip_" #n "_end:\n"
// Where each clip starts, relative to its row, and its size: no relocation at start-up.
#define HV_ROW(n) ".quad hv_clip_" #n " - ., hv_clip_" #n "_end - hv_clip_" #n "\n"

// clang-format off
asm(".pushsection hv_clips, \"a\", @progbits\n"
    ".balign 2097152\n"
    HV_CLIP(01)
    HV_CLIP(02)
    HV_CLIP(03)
    HV_CLIP(04)
    HV_CLIP(05)
    HV_CLIP(06)
    HV_CLIP(07)
    HV_CLIP(08)
    HV_CLIP(09)
    HV_CLIP(10)
    HV_CLIP(11)
    HV_CLIP(12)
    HV_CLIP(13)
    HV_CLIP(14)
    HV_CLIP(15)
    HV_CLIP(16)
    HV_CLIP(17)
    HV_CLIP(18)
    HV_CLIP(19)
    HV_CLIP(20)
    HV_CLIP(21)
    HV_CLIP(22)
    HV_CLIP(23)
    HV_CLIP(24)
    HV_CLIP(25)
    HV_CLIP(26)
    HV_CLIP(27)
    HV_CLIP(28)
    HV_CLIP(29)
    HV_CLIP(30)
    HV_CLIP(31)
    HV_CLIP(32)
    HV_CLIP(33)
    HV_CLIP(34)
    HV_CLIP(35)
    HV_CLIP(36)
    HV_CLIP(37)
    HV_CLIP(38)
    HV_CLIP(39)
    ".popsection\n"
    ".pushsection .rodata\n"
    ".balign 8\n"
    ".globl hv_clip_rows\n"
    ".hidden hv_clip_rows\n"
    "hv_clip_rows:\n"
    HV_ROW(01)
    HV_ROW(02)
    HV_ROW(03)
    HV_ROW(04)
    HV_ROW(05)
    HV_ROW(06)
    HV_ROW(07)
    HV_ROW(08)
    HV_ROW(09)
    HV_ROW(10)
    HV_ROW(11)
    HV_ROW(12)
    HV_ROW(13)
    HV_ROW(14)
    HV_ROW(15)
    HV_ROW(16)
    HV_ROW(17)
    HV_ROW(18)
    HV_ROW(19)
    HV_ROW(20)
    HV_ROW(21)
    HV_ROW(22)
    HV_ROW(23)
    HV_ROW(24)
    HV_ROW(25)
    HV_ROW(26)
    HV_ROW(27)
    HV_ROW(28)
    HV_ROW(29)
    HV_ROW(30)
    HV_ROW(31)
    HV_ROW(32)
    HV_ROW(33)
    HV_ROW(34)
    HV_ROW(35)
    HV_ROW(36)
    HV_ROW(37)
    HV_ROW(38)
    HV_ROW(39)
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
