#pragma once

#include "calendar/PairedList.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QListWidget;

// A list box showing a PairedList: each row's item data (Qt::UserRole) is the
// index of its identifier, so the row selected finds its item however the
// lines sorted. Passes on the list's keys, double click and right button to
// the pane: Enter and Delete are consumed, a single click only selects.
class PairedListView : public QObject
{
    Q_OBJECT
public:
    explicit PairedListView(QListWidget* list, QObject* parent = nullptr);

    // Replaces what the list shows (one repaint, however long the list).
    void show(PairedList list);
    void clear();

    const PairedList& list() const { return m_list; }
    QListWidget* widget() const { return m_widget; }

    // The identifier of the selected row's item; nothing when no row is selected.
    std::optional<QString> selectedEntryId() const;
    // The occurrence the selected line stands for; invalid when none.
    QDateTime selectedOccurrence() const;

    std::function<void()> enterPressed;
    std::function<void()> deletePressed;
    std::function<void()> doubleClicked;
    std::function<void(const QPoint& globalPos)> menuRequested;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_widget;
    PairedList m_list;
};
