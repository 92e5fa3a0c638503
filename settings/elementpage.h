#pragma once
// The " 配件 " page: the place of each clock-face element, live while edited, stored one by one.
#include "clockwindow/elements.h"
#include "settings/settingscontext.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace hv {

class ElementPage : public QWidget {
    Q_OBJECT
public:
    ElementPage(const SettingsContext &context, QWidget *parent = nullptr);

    // The window's load: ranges, then the time element's place; the save button comes last.
    void loadTimePlace(const QSize &screen);
    void disableSave();

    Element selected() const { return m_selected; }
    void select(Element e);
    void defaultPlaces();
    void restorePlaces();
    void savePlace();

private:
    void setLeft(int x);
    void setTop(int y);

    SettingsContext m_c;
    Element m_selected = Element::Time;
    std::array<QRadioButton *, 6> m_radios{}; // by Element
    QSlider *m_left = nullptr, *m_top = nullptr;
    QLineEdit *m_leftBox = nullptr, *m_topBox = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace hv
