#pragma once
#include <QString>

namespace hv {

// Task-modal message boxes (caption "信息：") and the file-open dialog.
class Dialogs {
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Error };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;
    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // Filter in the "name|pattern|name|pattern" form; an empty result means cancelled.
    virtual QString openFile(const QString &filter) = 0;

    static QString caption() { return QStringLiteral("信息："); }
};

} // namespace hv
