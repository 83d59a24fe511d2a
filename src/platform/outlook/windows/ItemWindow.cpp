/*
 * Provides the shared behaviour of every item window: the Save, Delete and Close actions, the list
 * of open windows, the modified flag, the close question and the remembered size. display() looks
 * a window up with find() or builds the subclass for the item's kind with createWindow(). Each
 * window joins the shared list in its constructor and leaves it in its destructor. Subclasses
 * build their fields, call watch() on them and end their constructor with loadFields(). save()
 * runs validate(), apply() and the conflict check, reloads the fields and signals ItemChanges so
 * folder windows follow.
 */
#include "platform/outlook/windows/ItemWindow.h"

#include "core/MessageBox.h"
#include "core/Pictures.h"
#include "core/Settings.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Item.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/AppointmentWindow.h"
#include "platform/outlook/windows/ContactWindow.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/JournalWindow.h"
#include "platform/outlook/windows/MailWindow.h"
#include "platform/outlook/windows/SaveConflicts.h"
#include "platform/outlook/windows/TaskWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

// Holds every ItemWindow alive, in creation order. The constructor appends and the destructor
// removes, so find() never sees a deleted window.
QList<ItemWindow*>& windows()
{
    static QList<ItemWindow*> open;
    return open;
}

// The first matching type picks the subclass. Any other kind throws OutlookError, which display()
// passes on to its caller.
ItemWindow* createWindow(const std::shared_ptr<outlook::Item>& item)
{
    if (auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item))
        return new ContactWindow(contact);
    if (auto task = std::dynamic_pointer_cast<outlook::TaskItem>(item))
        return new TaskWindow(task);
    if (auto appointment = std::dynamic_pointer_cast<outlook::AppointmentItem>(item))
        return new AppointmentWindow(appointment);
    if (auto journal = std::dynamic_pointer_cast<outlook::JournalItem>(item))
        return new JournalWindow(journal);
    if (auto mail = std::dynamic_pointer_cast<outlook::MailItem>(item))
        return new MailWindow(mail);
    throw outlook::OutlookError(QStringLiteral("There is no window for this kind of item."));
}

} // namespace

ItemChanges& ItemChanges::instance()
{
    static ItemChanges changes;
    return changes;
}

ItemWindow::ItemWindow(std::shared_ptr<outlook::Item> item, QWidget* parent)
    : QMainWindow(parent), m_item(std::move(item))
{
    // With WA_DeleteOnClose, an accepted close destroys the window, and the destructor then takes
    // it out of windows().
    setAttribute(Qt::WA_DeleteOnClose);
    // Item windows must not keep the program running once its main window
    // has closed; its shutdown closes them (see Presenter::storeClosing).
    setAttribute(Qt::WA_QuitOnClose, false);
    Pictures::ensureIconTheme();

    m_save = new QAction(QIcon::fromTheme(QStringLiteral("document-save")), tr("&Save"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_save->setShortcut(QKeySequence::Save);
    connect(m_save, &QAction::triggered, this, [this] { save(); });

    m_delete = new QAction(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("Delete"));
    m_delete->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(m_delete, &QAction::triggered, this, [this] { deleteItem(); });

    m_close = new QAction(QIcon::fromTheme(QStringLiteral("window-close")), tr("&Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))});
    connect(m_close, &QAction::triggered, this, &QWidget::close);

    m_menu = menuBar()->addMenu(tr("&Item"));
    m_menu->addAction(m_save);
    m_menu->addAction(m_delete);
    m_menu->addSeparator();
    m_menu->addAction(m_close);

    m_toolBar = addToolBar(tr("Item"));
    m_toolBar->setObjectName(QStringLiteral("ItemToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(m_save);
    m_toolBar->addAction(m_delete);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_close);

    // From here on, find() and openWindows() include this window.
    windows().append(this);
}

ItemWindow::~ItemWindow()
{
    windows().removeAll(this);
    // A normal close has already reported this in closeEvent. This call also covers a window
    // destroyed without a close event.
    outlook::InspectorRegistry::closed(this);
}

const QList<ItemWindow*>& ItemWindow::openWindows()
{
    return windows();
}

ItemWindow* ItemWindow::find(const outlook::Item& item)
{
    // A file may hold several items: the window is the one of this item's key.
    const QString id = item.entryId();
    // Windows of a single occurrence are skipped. A match is the very same object or, when the
    // item has an entry id, any window whose item has the same id, so two objects read from one
    // file share a window.
    for (ItemWindow* w : windows())
        if (w->editsWholeItem() &&
            (w->m_item.get() == &item || (!id.isEmpty() && w->m_item->entryId() == id)))
            return w;
    return nullptr;
}

ItemWindow* ItemWindow::display(const std::shared_ptr<outlook::Item>& item)
{
    ItemWindow* w = find(*item);
    // A new window is built only when none is open; an existing window keeps its unsaved edits.
    if (!w)
        w = createWindow(item);
    w->show();
    w->raise();
    w->activateWindow();
    // Reported at once, without waiting for the window system's activation change.
    outlook::InspectorRegistry::activated(w);
    return w;
}

void ItemWindow::loadFields()
{
    // Filling the fields fires the watched widgets' signals. m_loading stops markModified from
    // treating those fills as edits.
    m_loading = true;
    load();
    m_loading = false;
    setWindowModified(false);
    updateTitle();
}

void ItemWindow::updateTitle()
{
    // "[*]" is Qt's placeholder for the modified mark. A contact filed as "Smith, Ann" shows
    // "Smith, Ann - Contact", and "Smith, Ann - Contact*" once changed.
    setWindowTitle(QStringLiteral("%1 - %2[*]")
                       .arg(ItemLabels::title(*m_item), ItemLabels::kindName(*m_item)));
}

void ItemWindow::markModified()
{
    if (!m_loading)
        setWindowModified(true);
}

void ItemWindow::watch(QLineEdit* edit)
{
    connect(edit, &QLineEdit::textChanged, this, &ItemWindow::markModified);
}

void ItemWindow::watch(QPlainTextEdit* edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, &ItemWindow::markModified);
}

void ItemWindow::watch(QComboBox* box)
{
    // qOverload selects the int form of the overloaded signal.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &ItemWindow::markModified);
}

void ItemWindow::watch(QDateTimeEdit* edit)
{
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, &ItemWindow::markModified);
}

void ItemWindow::watch(QCheckBox* box)
{
    connect(box, &QCheckBox::toggled, this, &ItemWindow::markModified);
}

void ItemWindow::tell(const QString& heading, const QString& message)
{
    ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"), heading, message);
}

bool ItemWindow::save()
{
    // validate() tells the person itself, so nothing more is shown here.
    if (!validate())
        return false;
    SaveOutcome outcome;
    try {
        // apply() runs inside the try as well, so a value the item refuses is reported the same
        // way as a refused save.
        apply();
        outcome = saveCheckingOthers(this, *m_item, ItemLabels::title(*m_item));
    } catch (const outlook::OutlookError& error) {
        tell(tr("Saving"),
             tr("The %1 could not be saved. What you typed is still in the window.\n\n%2")
                 .arg(ItemLabels::kindName(*m_item).toLower(), error.message()));
        // Returning before loadFields() keeps what was typed in the fields and keeps the window
        // marked modified.
        return false;
    }
    if (outcome.kind == SaveOutcome::Cancelled)
        return false;
    // A returned item of another kind is not adopted; the window keeps its own item.
    if (outcome.item && outcome.item->kind() == m_item->kind())
        replaceItem(outcome.item);
    // The store may have tidied values (an address split into its parts, a
    // derived "File As"): show what it keeps.
    loadFields();
    emit ItemChanges::instance().changed(m_item->parent());
    // A reload counts as not saved: the window now shows the other program's version, not what was
    // typed.
    return outcome.kind != SaveOutcome::Reloaded;
}

bool ItemWindow::deleteItem()
{
    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), tr("Delete"),
                   tr("Delete \"%1\"?").arg(ItemLabels::title(*m_item)));
    // Any answer other than "Yes" leaves both the item and the window as they are.
    if (MessageBoxResult::answer() != QLatin1String("Yes"))
        return false;
    try {
        m_item->Delete();
    } catch (const outlook::OutlookError& error) {
        tell(tr("Delete"), error.message());
        return false;
    }
    emit ItemChanges::instance().changed(m_item->parent());
    // Folder windows are told first. discardAndClose then skips the unsaved-changes question for
    // an item that no longer exists.
    discardAndClose();
    return true;
}

void ItemWindow::discardAndClose()
{
    m_discard = true;
    close();
}

void ItemWindow::closeNow()
{
    // Unlike closeEvent, no Cancel is handled here. The window closes afterwards whatever the
    // answer, and whether or not save() succeeded.
    if (isWindowModified()) {
        ShowMessageBox(
            true, true, false, false, QStringLiteral("Properties"), tr("Closing"),
            tr("Do you want to save the changes to \"%1\"?").arg(ItemLabels::title(*m_item)));
        if (MessageBoxResult::answer() == QLatin1String("Yes"))
            save();
    }
    m_discard = true;
    close();
}

void ItemWindow::closeEvent(QCloseEvent* event)
{
    // When discardAndClose or closeNow has set m_discard, the question is skipped.
    if (!m_discard && isWindowModified()) {
        ShowMessageBox(
            true, true, true, false, QStringLiteral("Properties"), tr("Closing"),
            tr("Do you want to save the changes to \"%1\"?").arg(ItemLabels::title(*m_item)));
        const QString answer = MessageBoxResult::answer();
        // Cancel, or Yes followed by a save that fails or is cancelled, ignores the event, so the
        // window stays open with the typed values.
        if (answer == QLatin1String("Cancel") || (answer == QLatin1String("Yes") && !save())) {
            event->ignore();
            return;
        }
    }
    outlook::InspectorRegistry::closed(this);
    // The size is stored only for a close that goes through, before the window is deleted.
    keepSize();
    event->accept();
}

void ItemWindow::changeEvent(QEvent* event)
{
    // Only gaining activation is reported; losing it leaves the registry unchanged.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        outlook::InspectorRegistry::activated(this);
    QMainWindow::changeEvent(event);
}

void ItemWindow::showEvent(QShowEvent* event)
{
    // A window just displayed is the one in front, even before the window
    // system gets round to activating it.
    outlook::InspectorRegistry::activated(this);
    // The size is restored only on the first show, so hiding and showing again does not undo a
    // resize made since.
    if (!m_sizeRestored) {
        m_sizeRestored = true;
        restoreSize();
    }
    QMainWindow::showEvent(event);
}

namespace {

// All item windows share this section; each is keyed by its objectName plus " Size".
const char* const sizeSection = "Item Windows";

} // namespace

void ItemWindow::restoreSize()
{
    const QStringList parts =
        ReadSetting("Kestrova", sizeSection, QString(objectName() + QStringLiteral(" Size")))
            .split(QLatin1Char('x'));
    // A value that does not split into exactly two parts, such as "800" or "800x600x2", leaves the
    // default size.
    if (parts.size() != 2)
        return;
    bool wide = false;
    bool high = false;
    const int width = parts.at(0).toInt(&wide);
    const int height = parts.at(1).toInt(&high);
    // A size from another screen still fits this one.
    if (wide && high && width >= 200 && height >= 150 && width <= 10000 && height <= 10000)
        resize(width, height);
}

void ItemWindow::keepSize() const
{
    // A window without an objectName has no key of its own. A maximized or full-screen size is not
    // the window's normal size, so it is not kept.
    if (objectName().isEmpty() || isMaximized() || isFullScreen())
        return;
    // Stored as "<width>x<height>", e.g. "900x700", which is the form restoreSize splits on 'x'.
    WriteSetting("Kestrova", sizeSection, QString(objectName() + QStringLiteral(" Size")),
                 QStringLiteral("%1x%2").arg(width()).arg(height()));
}
