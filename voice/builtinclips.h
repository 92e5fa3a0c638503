#pragma once
// The 39 voice clips built into the program (WAVE files, 1-based as SoundBank numbers them).
#include <QByteArrayView>

namespace hv {

constexpr int BuiltInClipCount = 39;

// The clip's bytes in the program image; empty for a number outside 1..BuiltInClipCount.
QByteArrayView builtInClip(int n);

} // namespace hv
