#include "tracker/PickBox.h"

#include <QKeyEvent>

PickBox::PickBox(QWidget* parent) : QComboBox(parent) {}

void PickBox::showPopup()
{
    if (beforePopup)
        beforePopup();
    QComboBox::showPopup();
}

void PickBox::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down and F4 still open the list: picking is the way in.
    const bool opens = event->key() == Qt::Key_F4 ||
                       (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (m_discardKeys && !opens && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
