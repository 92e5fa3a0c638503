#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

namespace hv {

// Qt's font engine opens every font file with FreeType's FT_New_Face, which maps the whole file.
// Each glyph read then maps 64 KB of it into the clock (the kernel maps around every fault); the
// autohinter alone reads some fifty glyphs spread over the 20 MB face behind "宋体": 4 MB that
// count as the clock's own memory. The program exports its own FT_New_Face (fontfiles.cpp), which
// opens the face over pread instead: FreeType copies the few tables it keeps (character map,
// glyph offsets, metrics) and reads each glyph into a buffer it frees once the glyph is loaded.

// Face `index` of the font file at `path`, read through pread. What such a stream cannot open
// goes to FreeType's own opener, so the faces and the errors are FreeType's.
FT_Error openFontFile(FT_Library library, const char *path, FT_Long index, FT_Face *face);

} // namespace hv
