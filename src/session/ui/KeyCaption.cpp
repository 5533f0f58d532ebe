/*
 * A function-key caption label that never takes keyboard focus, reports a right-button press at
 * once, and reports a click only on a left-button release inside an enabled caption.
 */
#include "session/ui/KeyCaption.h"

#include <QMouseEvent>

namespace tarvex {

KeyCaption::KeyCaption(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // Clicking the caption leaves keyboard focus with whichever widget already holds it.
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(92);
    setMargin(4);
    setCursor(Qt::PointingHandCursor);
}

void KeyCaption::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit rightPressed();
    QLabel::mousePressEvent(event);
}

void KeyCaption::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the caption and released outside its rectangle counts as cancelled, so
    // no click is emitted.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tarvex
