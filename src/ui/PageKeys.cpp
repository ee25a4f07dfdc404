/*
 * Accepts Enter and Escape so that they go no further, and leaves other keys untouched for the
 * caller to handle.
 */
#include "PageKeys.h"

#include <QKeyEvent>
#include <QWidget>

bool HandlePageKey(QWidget* page, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return true;
    case Qt::Key_Escape:
        page->window()->setFocus(Qt::OtherFocusReason);
        event->accept();
        return true;
    default:
        return false;
    }
}
