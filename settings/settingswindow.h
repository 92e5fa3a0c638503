#pragma once
// The settings window: six pages over the clock window and "install.ini". Modeless, without an
// owner; every opening loads the stored and live values afresh.
#include "settings/settingscontext.h"

#include <QTabWidget>
#include <QWidget>

namespace hv {

class AboutPage;
class AppearancePage;
class ElementPage;
class MemoPage;
class WindowPage;

// The tab control; page controls are placed in its own coordinates, header included.
class PageSet : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
    // Where a page's top-left corner sits inside the tab control.
    QPoint pageOrigin() const;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // timedPage: the " 定时 " page of the alarm subsystem, which fills itself from its model,
    // taken over by this window; null gives an empty page.
    explicit SettingsWindow(const SettingsContext &context, QWidget *timedPage = nullptr);
    ~SettingsWindow() override;

    PageSet *pages() const { return m_pages; }
    AppearancePage *appearancePage() const { return m_appearance; }
    WindowPage *windowPage() const { return m_window; }
    ElementPage *elementPage() const { return m_element; }
    MemoPage *memoPage() const { return m_memo; }
    QWidget *timedPage() const { return m_timed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();

    SettingsContext m_c;
    PageSet *m_pages = nullptr;
    AppearancePage *m_appearance = nullptr;
    WindowPage *m_window = nullptr;
    ElementPage *m_element = nullptr;
    QWidget *m_timed = nullptr;
    AboutPage *m_about = nullptr;
    MemoPage *m_memo = nullptr;
    bool m_focusPlaced = false;
};

} // namespace hv
