#pragma once
#include "clockwindow/elements.h"
#include <QLabel>

namespace hv {

// A transparent label of the clock face: its text is drawn straight over the window's
// background colour or picture.
class ClockFaceElement : public QLabel {
    Q_OBJECT
public:
    ClockFaceElement(Element e, QWidget *parent);
    Element element() const { return m_element; }
    void setTextColour(int bgr);
    void setFontSize(int points);
    void setItalic(bool on);
    // While on, the window draws this element as part of its whole face and it draws nothing.
    void setDrawnByWindow(bool on) { m_drawnByWindow = on; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Element m_element;
    QString m_lastPainted;
    bool m_drawnByWindow = false;
};

} // namespace hv
