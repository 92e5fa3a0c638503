#pragma once
// The "备忘录" page: the memo text of the clock face.
#include "settings/settingscontext.h"

#include <QWidget>

class QPlainTextEdit;

namespace hv {

class MemoPage : public QWidget {
    Q_OBJECT
public:
    MemoPage(const SettingsContext &context, QWidget *parent = nullptr);
    void load();
    void saveMemo();

private:
    SettingsContext m_c;
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace hv
