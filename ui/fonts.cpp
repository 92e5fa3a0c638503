#include "ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace hv {

void installFontSubstitutions()
{
    // Noto comes last: it has the glyphs (such as ℃) the first choices lack.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")});
}

} // namespace hv
