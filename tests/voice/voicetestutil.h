#pragma once
// Shared by the voice tests: which bank clip a played view is.
#include "voice/soundbank.h"

#include <QList>

namespace hv::test {

inline int clipNumber(const SoundBank &bank, QByteArrayView v)
{
    for (int n = 1; n <= SoundBank::ClipCount; ++n)
        if (bank.clip(n).data() == v.data() && bank.clip(n).size() == v.size())
            return n;
    return 0;
}

inline QList<int> clipNumbers(const SoundBank &bank, const QList<QByteArrayView> &views)
{
    QList<int> out;
    for (QByteArrayView v : views)
        out << clipNumber(bank, v);
    return out;
}

} // namespace hv::test
