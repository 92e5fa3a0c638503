/*
 * Makes the caret steady once no watched input has come for the set time, and lets it blink again
 * at the next. The event filter restarts a single-shot timer on such input; its timeout sets the
 * application-wide flash time to zero, and wake() puts back the value read at construction.
 */
#include "ui/caretrest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace hv {

CaretRest::CaretRest(std::chrono::milliseconds after, QObject *parent)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(after);
    connect(&m_timer, &QTimer::timeout, this, &CaretRest::rest);
    // A desktop caret that does not blink needs neither filter nor timer.
    if (m_flashTime > 0) {
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.start();
    }
}

CaretRest::~CaretRest()
{
    // The flash time is application-wide, so a zero left behind would outlast this object.
    wake();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        wake();
        m_timer.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretRest::rest()
{
    m_resting = true;
    // Zero means a steady caret to every text box, including the one that has the focus now.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

} // namespace hv
