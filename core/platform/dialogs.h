#pragma once
#include <QString>
#include <QStringList>

#include <functional>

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
    // A message box that returns at once, so the clock keeps ticking while it is open. When a
    // button is pressed, `answered` gets its index; closing the box counts as the first button.
    virtual void ask(const QString &text, const QStringList &buttons, std::function<void(int)> answered) = 0;

    static QString caption() { return QStringLiteral("信息："); }
};

} // namespace hv
