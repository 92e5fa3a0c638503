#pragma once

namespace hv {

// Maps the face names the design and the settings use ("微软雅黑", "宋体") onto installed CJK faces.
void installFontSubstitutions();

} // namespace hv
