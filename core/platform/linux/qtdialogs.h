#pragma once
#include "core/platform/dialogs.h"

namespace hv {

class QtDialogs : public Dialogs {
public:
    Answer message(const QString &text, Buttons buttons, Icon icon) override;
    QString openFile(const QString &filter) override;
};

// "MP3文件|*.mp3|所有文件|*.*" -> "MP3文件 (*.mp3);;所有文件 (*.*)"
QString qtFileFilter(const QString &pipeFilter);

} // namespace hv
