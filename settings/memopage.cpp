#include "settings/memopage.h"

#include "core/configfile.h"
#include "settings/controls.h"

#include <QPlainTextEdit>

namespace hv {

MemoPage::MemoPage(const SettingsContext &context, QWidget *parent) : QWidget(parent), m_c(context)
{
    m_memo = spoken(control<QPlainTextEdit>(this, QStringLiteral("编辑框_备忘录"), 8, 26, 376, 214),
                    QStringLiteral("备忘录"));
    // Tab moves on, so keyboard users are not caught in the box.
    m_memo->setTabChangesFocus(true);
    auto *save = control<QPushButton>(this, QStringLiteral("保存备忘录"), 290, 247, 90, 32,
                                      QStringLiteral("保存备忘录"));
    connect(save, &QPushButton::clicked, this, &MemoPage::saveMemo);
}

void MemoPage::load()
{
    setControlText(m_memo, m_c.config.value(key::Memo));
}

void MemoPage::saveMemo()
{
    // The edit box breaks lines with LF; the file keeps every break as "#?".
    m_c.config.setValue(key::Memo, m_memo->toPlainText());
}

} // namespace hv
