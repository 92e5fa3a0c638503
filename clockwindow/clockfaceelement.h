#pragma once
#include "clockwindow/elements.h"
#include <QWidget>

namespace hv {

// A transparent text of the clock face, drawn straight over the window's background colour or
// picture, left and top aligned, a line per line feed.
class ClockFaceElement : public QWidget {
    Q_OBJECT
public:
    ClockFaceElement(Element e, QWidget *parent);
    Element element() const { return m_element; }
    QString text() const { return m_text; }
    // Redraws only the part that changes: a new second redraws its digits, not the whole time.
    // At once puts it on the screen before returning, rather than at the next turn of the event
    // loop.
    enum class Redraw { Later, AtOnce };
    void setText(const QString &text, Redraw when = Redraw::Later);
    // What a change of text redraws.
    QRect changedArea(const QString &from, const QString &to) const;
    void setTextColour(int bgr);
    void setFontSize(int points);
    void setItalic(bool on);
    // While on, the window draws this element as part of its whole face and it draws nothing.
    void setDrawnByWindow(bool on) { m_drawnByWindow = on; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Element m_element;
    QString m_text;
    QString m_lastPainted;
    bool m_drawnByWindow = false;
};

} // namespace hv
