/*
 * Declares the Qt version of the Dialogs interface, whose dialogs share one hook, and the
 * converter that turns pipe-separated filters into Qt's form.
 */
#pragma once
#include "core/platform/dialogs.h"

#include <functional>

namespace hv {

class QtDialogs : public Dialogs {
public:
    // `beforeShowing` runs before each dialog is shown.
    explicit QtDialogs(std::function<void()> beforeShowing = {}) : m_beforeShowing(std::move(beforeShowing)) {}
    Answer message(const QString &text, Buttons buttons, Icon icon) override;
    QString openFile(const QString &filter) override;
    void ask(const QString &text, const QStringList &buttons, std::function<void(int)> answered) override;

private:
    // May be empty; each dialog tests it before calling.
    std::function<void()> m_beforeShowing;
};

// "MP3文件|*.mp3|所有文件|*.*" -> "MP3文件 (*.mp3);;所有文件 (*.*)"
QString qtFileFilter(const QString &pipeFilter);

} // namespace hv
