#pragma once
// The " 窗口 " page: size, place and opacity of the clock window, live while edited.
#include "settings/settingscontext.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QSlider;

namespace hv {

class WindowPage : public QWidget {
    Q_OBJECT
public:
    WindowPage(const SettingsContext &context, QWidget *parent = nullptr);

    // Pieces of the window's load; the ranges come before positions and texts.
    void loadPosition(const QSize &screen);
    void loadSize(const QSize &screen);
    void loadOpacity();

    void defaultSize();
    void restoreSize();
    void defaultPosition();
    void restorePosition();
    void saveWindow();
    void saveOpacity();

private:
    void setWidth(int w);
    void setHeight(int h);
    void setLeft(int x);
    void setTop(int y);

    SettingsContext m_c;
    QSlider *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QLineEdit *m_leftBox = nullptr, *m_topBox = nullptr, *m_widthBox = nullptr, *m_heightBox = nullptr;
    QComboBox *m_opacity = nullptr;
};

} // namespace hv
