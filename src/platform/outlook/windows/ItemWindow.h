#pragma once

#include "platform/outlook/ItemWindowRegistry.h"

#include <QList>
#include <QMainWindow>
#include <memory>

namespace outlook {
class Folder;
class Item;
} // namespace outlook
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;

// Tells open folder windows that an item window saved or deleted an item,
// so that their lists follow without re-reading everything on every click.
class ItemChanges : public QObject
{
    Q_OBJECT

public:
    static ItemChanges& instance();

signals:
    void changed(outlook::Folder* folder);
};

// The window of one item: the fields of its kind (subclasses), Save, Delete
// and Close. It is the active inspector while it is the most recently
// activated item window. Non-modal and deleted on close; closing with
// unsaved changes asks first (Yes saves, No discards, Cancel stays open).
// Each kind of window (its objectName) opens at the size it last closed at.
//
// Actions' objectNames: Save (Ctrl+S), Delete (Ctrl+D), Close (Esc, Ctrl+W).
class ItemWindow : public QMainWindow, public outlook::Inspector
{
    Q_OBJECT

public:
    ~ItemWindow() override;

    // Shows the window of item, or brings the one already open to the
    // front, and returns at once.
    static ItemWindow* display(const std::shared_ptr<outlook::Item>& item);
    // The open window of item (the same object, or the same file), or nullptr.
    static ItemWindow* find(const outlook::Item& item);
    static const QList<ItemWindow*>& openWindows();

    std::shared_ptr<outlook::Item> currentItem() const override { return m_item; }
    bool isModified() const { return isWindowModified(); }

    // Writes the fields into the item and saves it. When the store refuses,
    // the person is told, the window stays open and keeps what was typed.
    // When another program changed the item meanwhile the person chooses:
    // reload (false: the window shows the other version), keep theirs, save
    // theirs as a copy (the window goes on with the copy) or cancel (false).
    bool save();
    // Asks, then deletes the item and closes; false when the person said No
    // or the file could not be removed.
    bool deleteItem();
    // The item's store is going away: asks whether to save unsaved changes
    // (Yes or No only, as staying open is not possible), then closes.
    void closeNow();

    QAction* saveAction() const { return m_save; }
    QAction* deleteAction() const { return m_delete; }
    QAction* closeAction() const { return m_close; }

protected:
    ItemWindow(std::shared_ptr<outlook::Item> item, QWidget* parent);

    // Fills the fields from the item.
    virtual void load() = 0;
    // Writes the fields the person changed into the item (throws OutlookError
    // for values the item refuses).
    virtual void apply() = 0;
    // Checks the fields before saving; tells the person and answers false
    // when they cannot be saved as they are.
    virtual bool validate() { return true; }
    // False for a window of a part of its item (one occurrence of a
    // series): the item's own window is another.
    virtual bool editsWholeItem() const { return true; }

    // Makes the window the window of item (of the same kind): the version
    // reloaded from the file, or the copy that took what was typed.
    virtual void replaceItem(const std::shared_ptr<outlook::Item>& item) { m_item = item; }
    // Calls load() without counting it as a change; subclasses call it at
    // the end of their constructor.
    void loadFields();
    // Any change of these widgets' values marks the window modified.
    void watch(QLineEdit* edit);
    void watch(QPlainTextEdit* edit);
    void watch(QComboBox* box);
    void watch(QDateTimeEdit* edit);
    void watch(QCheckBox* box);
    void markModified();
    // Closes without asking about unsaved changes.
    void discardAndClose();
    // Puts a message in front of the person about something that failed.
    void tell(const QString& heading, const QString& message);

    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* itemMenu() const { return m_menu; }

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateTitle();
    // Each kind of window opens at the size it last had.
    void restoreSize();
    void keepSize() const;

    std::shared_ptr<outlook::Item> m_item;
    QToolBar* m_toolBar;
    QMenu* m_menu;
    QAction* m_save;
    QAction* m_delete;
    QAction* m_close;
    bool m_loading = false;
    bool m_discard = false;
    bool m_sizeRestored = false;
};
