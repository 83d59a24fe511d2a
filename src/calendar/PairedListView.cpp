/*
 * Wraps a QListWidget so it shows a PairedList. show rebuilds the items, storing each row's id in
 * Qt::UserRole. The selection lookups map that id back through the PairedList the view keeps. The
 * event filter on the widget and its viewport turns Enter, Delete and the right button into the
 * owner's callbacks. Those events are consumed even when no callback is set.
 */
#include "calendar/PairedListView.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

PairedListView::PairedListView(QListWidget* list, QObject* parent) : QObject(parent), m_widget(list)
{
    m_widget->setUniformItemSizes(true);
    m_widget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The widget must not reorder rows itself, because the PairedList's row order is the display
    // order.
    m_widget->setSortingEnabled(false); // the lines come sorted
    connect(m_widget, &QListWidget::itemDoubleClicked, this, [this] {
        if (doubleClicked)
            doubleClicked();
    });
    // Key presses reach the widget but mouse presses reach its viewport, so both are filtered.
    m_widget->installEventFilter(this);
    m_widget->viewport()->installEventFilter(this);
}

void PairedListView::show(PairedList list)
{
    // The list is kept so the ids in the items' data can be resolved later. It is replaced
    // together with the items, never apart from them.
    m_list = std::move(list);
    // Updates stay off through the clear and the refill, so a long list is painted once.
    m_widget->setUpdatesEnabled(false);
    m_widget->clear();
    for (const PairedList::Row& row : m_list.rows()) {
        auto* item = new QListWidgetItem(row.line);
        item->setData(Qt::UserRole, row.id);
        m_widget->addItem(item);
    }
    m_widget->setUpdatesEnabled(true);
}

void PairedListView::clear()
{
    show(PairedList());
}

std::optional<QString> PairedListView::selectedEntryId() const
{
    const QListWidgetItem* row = m_widget->currentItem();
    // A current item can exist without being selected, so both are checked.
    if (!row || !row->isSelected())
        return std::nullopt;
    const int id = row->data(Qt::UserRole).toInt();
    // An id out of range gives nothing, rather than the empty identifier entryIdOf would return.
    if (id < 0 || id >= m_list.ids().size())
        return std::nullopt;
    return m_list.entryIdOf(id);
}

QDateTime PairedListView::selectedOccurrence() const
{
    const QListWidgetItem* row = m_widget->currentItem();
    if (!row || !row->isSelected())
        return {};
    // QList::value gives an invalid QDateTime for an id out of range, so no check is needed here.
    return m_list.occurrenceOf(row->data(Qt::UserRole).toInt());
}

bool PairedListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (enterPressed)
                enterPressed();
            // Consumed, so the widget itself never acts on Enter.
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (deletePressed)
                deletePressed();
            return true;
        }
        return false;
    }
    if (watched == m_widget->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (menuRequested)
                menuRequested(mouse->globalPos());
            // The press is consumed, so the list does not get it and the selection stays as it was
            // when the menu opens.
            return true;
        }
    }
    return false;
}
