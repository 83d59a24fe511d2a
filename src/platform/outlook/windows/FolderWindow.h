#pragma once

#include "platform/outlook/Item.h"

#include <QMainWindow>
#include <memory>
#include <vector>

namespace outlook {
class Folder;
} // namespace outlook
class QStandardItemModel;
class QTreeView;

// A folder's items in a sortable list (objectName "ItemList"), with columns
// that fit the folder's kind of items (the kind most of its items have,
// else the kind its name suggests). Double click or Enter opens an item's
// window. Actions (objectNames): Open, New (Ctrl+N), Print (Ctrl+P),
// Refresh (F5), Close (Esc, Ctrl+W). The list follows item windows' saves and
// is read again when the window comes to the front, so changes made by sync
// tools show too.
class FolderWindow final : public QMainWindow
{
    Q_OBJECT

public:
    enum Column
    {
        FileAsColumn,
        CompanyColumn,
        BusinessPhoneColumn,
        EmailColumn,
        SubjectColumn,
        DueColumn,
        StatusColumn,
        ImportanceColumn,
        StartColumn,
        EndColumn,
        LocationColumn,
        FromColumn,
        ReceivedColumn
    };

    explicit FolderWindow(outlook::Folder* folder, QWidget* parent = nullptr);
    ~FolderWindow() override;

    // Shows the window of folder, or brings the one already open to the front.
    static FolderWindow* display(outlook::Folder* folder);
    static const QList<FolderWindow*>& openWindows();

    outlook::Folder* folder() const { return m_folder; }
    outlook::ItemKind kind() const { return m_kind; }
    QList<Column> columns() const { return m_columns; }
    QTreeView* view() const { return m_view; }
    // The item of a row of the view, as sorted now; nullptr outside.
    std::shared_ptr<outlook::Item> itemAt(int row) const;

    // Reads the folder again; rebuilds the list when it changed or when forced.
    void refresh(bool force = false);
    // Opens the selected item's window.
    void openSelected();
    // A new item of the folder's kind, in its window.
    void newItem();
    void printSelected();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    std::shared_ptr<outlook::Item> selectedItem() const;

    outlook::Folder* m_folder;
    outlook::ItemKind m_kind;
    QList<Column> m_columns;
    QTreeView* m_view;
    QStandardItemModel* m_model;
    std::vector<std::shared_ptr<outlook::Item>> m_items;
};
