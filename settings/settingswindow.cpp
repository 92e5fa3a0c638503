/*
 * Builds the settings window around its tab pages, shifts the page controls to where Qt places a
 * page, and fills the pages once at the end of construction. After that the pages act on the clock
 * and the configuration themselves through the shared context. The window keeps only what concerns
 * it as a whole: Escape, the colour shortcut, the first focus, and colour sampling that runs while
 * it is shown.
 */
#include "settings/settingswindow.h"

#include "clockwindow/mainwindow.h"
#include "core/configfile.h"
#include "settings/aboutpage.h"
#include "settings/appearancepage.h"
#include "settings/controls.h"
#include "settings/elementpage.h"
#include "settings/memopage.h"
#include "settings/windowpage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace hv {

// Asks the style instead of reading a page's position, which is not laid out before the window is
// shown. The answer depends on the tab bar's height, so the tab font and the tabs have to be in
// place first.
QPoint PageSet::pageOrigin() const
{
    QStyleOptionTabWidgetFrame opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this).topLeft();
}

SettingsWindow::SettingsWindow(const SettingsContext &context, QWidget *timedPage)
    : QWidget(nullptr, Qt::Window), m_c(context)
{
    named(this, QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("设置"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(399, 316);

    m_pages = control<PageSet>(this, QStringLiteral("高级选择夹1"), 0, 0, 392, 288);
    QFont tabFont(QStringLiteral("微软雅黑"), 9);
    tabFont.setBold(true);
    m_pages->tabBar()->setFont(tabFont);

    m_appearance = named(new AppearancePage(m_c), QStringLiteral("界面页"));
    m_window = named(new WindowPage(m_c), QStringLiteral("窗口页"));
    m_element = named(new ElementPage(m_c), QStringLiteral("配件页"));
    m_timed = timedPage ? timedPage : named(new QWidget, QStringLiteral("定时页"));
    m_about = named(new AboutPage(m_c.config.path()), QStringLiteral("关于页"));
    m_memo = named(new MemoPage(m_c), QStringLiteral("备忘录页"));
    // The pages were built without a parent; addTab gives them one, so they are destroyed together
    // with the window.
    m_pages->addTab(m_appearance, QStringLiteral(" 界面 "));
    m_pages->addTab(m_window, QStringLiteral(" 窗口 "));
    m_pages->addTab(m_element, QStringLiteral(" 配件 "));
    m_pages->addTab(m_timed, QStringLiteral(" 定时 "));
    m_pages->addTab(m_about, QStringLiteral(" 关于 "));
    m_pages->addTab(m_memo, QStringLiteral("备忘录"));

    // The pages were laid out in tab-control coordinates; Qt puts them below the tab bar.
    const QPoint origin = m_pages->pageOrigin();
    for (QWidget *page :
         {static_cast<QWidget *>(m_appearance), static_cast<QWidget *>(m_window), static_cast<QWidget *>(m_element),
          static_cast<QWidget *>(m_about), static_cast<QWidget *>(m_memo)}) {
        // Direct children only: the contents of a group box move with it and would otherwise shift
        // twice. An origin of (1, 23) takes a box from (10, 26) to (9, 3).
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->move(w->pos() - origin);
        orderTabsByLayout(page);
    }

    // The pick works only while this window is the active one.
    for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so each needs
        // its own shortcut.
        auto *pick = new QShortcut(keys, this, nullptr, nullptr, Qt::WindowShortcut);
        pick->setObjectName(QStringLiteral("选色热键"));
        connect(pick, &QShortcut::activated, m_appearance, &AppearancePage::pickColour);
    }

    load();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    // Reaches here only when the control with the focus had no use for the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sampling resumes at every show, but the focus is placed only at the first, so a window shown
// again keeps the control the user was on.
void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_appearance->setSampling(true);
    if (m_focusPlaced)
        return;
    m_focusPlaced = true;
    // Keyboard users start on the first control of the page, as if they had tabbed into it.
    QWidget *page = m_pages->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the page or meets the window. orderTabsByLayout has already put the page's controls in
    // reading order.
    for (QWidget *w = page->nextInFocusChain(); w != page && w != this; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            // The window is not active yet, so the box would not select its text by itself.
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->selectAll();
            break;
        }
    }
}

void SettingsWindow::hideEvent(QHideEvent *event)
{
    // Hidden or minimised: no one sees the sample.
    m_appearance->setSampling(false);
    QWidget::hideEvent(event);
}

void SettingsWindow::load()
{
    const QScreen *scr = m_c.main.screen();
    // The size gives the sliders their upper ends, so they need one even without a screen.
    const QSize screen = scr ? scr->size() : QSize(1024, 768);

    m_appearance->loadAutostart();
    m_appearance->loadColours();
    m_window->loadPosition(screen);
    m_window->loadSize(screen);
    m_element->loadTimePlace(screen);
    // Has to follow loadTimePlace, whose new box texts enable the save button.
    m_element->disableSave();
    m_appearance->loadShape();
    m_appearance->loadFontSizes();
    m_appearance->loadItalic();
    m_appearance->loadPreviewPicture();
    m_appearance->loadPictureOn();
    m_window->loadOpacity();
    m_appearance->loadCity();
    m_memo->load();
}

} // namespace hv
