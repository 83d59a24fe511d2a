/*
 * Lists the items of one folder in a sortable table, keeps one window per folder, and opens,
 * creates or prints items from it. The item kind is guessed once from the folder's contents or
 * name, and the kind fixes the columns. m_items holds the items in folder order, and each row's
 * first cell stores its index there, so rows can be sorted freely while itemAt still maps a row
 * back to its item. refresh reloads the items, and rebuild refills the model, re-sorts it by the
 * header's indicator and restores the selection. This happens on construction, on the Refresh
 * action, when ItemChanges reports a change to this folder and when the window becomes active.
 */
#include "platform/outlook/windows/FolderWindow.h"

#include "core/MessageBox.h"
#include "core/Pictures.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/ItemPrinter.h"
#include "platform/outlook/windows/ItemWindow.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <map>

namespace {

// SortRole holds the value a cell sorts on, which can differ from the text it shows; IndexRole
// holds the item's position in m_items.
constexpr int SortRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;

// The open FolderWindows in the order they were opened: each constructor appends itself and each
// destructor removes itself.
QList<FolderWindow*>& windows()
{
    static QList<FolderWindow*> open;
    return open;
}

outlook::ItemKind guessKind(outlook::Folder* folder)
{
    // Counts each kind among the items, and the most common kind wins. The map visits kinds in
    // ascending order and only a strictly larger count replaces the best, so on a tie the kind
    // with the lower value wins.
    std::map<int, int> counts;
    for (const auto& item : folder->items())
        ++counts[int(item->kind())];
    int best = -1, most = 0;
    for (const auto& [kind, count] : counts)
        if (count > most) {
            best = kind;
            most = count;
        }
    // Only an empty folder falls through to the name tests, which run in order. "Sent Items"
    // becomes Mail and "Calendar" becomes Appointment, a name holding both "task" and "mail"
    // becomes Task, and a name matching none of the words is taken for contacts.
    if (best >= 0)
        return outlook::ItemKind(best);
    const QString name = folder->name().toLower();
    if (name.contains(QLatin1String("task")))
        return outlook::ItemKind::Task;
    if (name.contains(QLatin1String("calendar")))
        return outlook::ItemKind::Appointment;
    if (name.contains(QLatin1String("journal")))
        return outlook::ItemKind::Journal;
    if (name.contains(QLatin1String("inbox")) || name.contains(QLatin1String("mail")) ||
        name.contains(QLatin1String("sent")) || name.contains(QLatin1String("draft")))
        return outlook::ItemKind::Mail;
    return outlook::ItemKind::Contact;
}

QList<FolderWindow::Column> columnsFor(outlook::ItemKind kind)
{
    using C = FolderWindow::Column;
    // The columns for each kind; a kind not listed here gets a single Subject column.
    switch (kind) {
    case outlook::ItemKind::Contact:
        return {C::FileAsColumn, C::CompanyColumn, C::BusinessPhoneColumn, C::EmailColumn};
    case outlook::ItemKind::Task:
        return {C::SubjectColumn, C::DueColumn, C::StatusColumn, C::ImportanceColumn};
    case outlook::ItemKind::Appointment:
        return {C::SubjectColumn, C::StartColumn, C::EndColumn, C::LocationColumn};
    case outlook::ItemKind::Mail:
        return {C::FromColumn, C::SubjectColumn, C::ReceivedColumn};
    case outlook::ItemKind::Journal:
        return {C::SubjectColumn, C::StartColumn};
    }
    return {C::SubjectColumn};
}

// The header title of each column, untranslated.
QString heading(FolderWindow::Column column)
{
    switch (column) {
    case FolderWindow::FileAsColumn:
        return QStringLiteral("File As");
    case FolderWindow::CompanyColumn:
        return QStringLiteral("Company");
    case FolderWindow::BusinessPhoneColumn:
        return QStringLiteral("Business Phone");
    case FolderWindow::EmailColumn:
        return QStringLiteral("E-mail");
    case FolderWindow::SubjectColumn:
        return QStringLiteral("Subject");
    case FolderWindow::DueColumn:
        return QStringLiteral("Due Date");
    case FolderWindow::StatusColumn:
        return QStringLiteral("Status");
    case FolderWindow::ImportanceColumn:
        return QStringLiteral("Importance");
    case FolderWindow::StartColumn:
        return QStringLiteral("Start");
    case FolderWindow::EndColumn:
        return QStringLiteral("End");
    case FolderWindow::LocationColumn:
        return QStringLiteral("Location");
    case FolderWindow::FromColumn:
        return QStringLiteral("From");
    case FolderWindow::ReceivedColumn:
        return QStringLiteral("Received");
    }
    return {};
}

// Dates sort as dates and numbers as numbers; texts without regard to case.
QStandardItem* cell(const QString& text, const QVariant& sortKey)
{
    // Cells are read-only. The shown text and the sort key are kept apart, and the model sorts on
    // SortRole, so it sorts on the key.
    auto* cell = new QStandardItem(text);
    cell->setEditable(false);
    cell->setData(sortKey, SortRole);
    return cell;
}

QStandardItem* textCell(const QString& text)
{
    // The key is the lowercased text, so "adams" sorts before "Baker".
    return cell(text, text.toLower());
}

QStandardItem* timeCell(const QDateTime& time)
{
    // Valid times sort by their milliseconds. A missing time gets the smallest qint64, so it comes
    // first in ascending order and last in descending.
    return cell(ItemLabels::dateTime(time),
                time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
}

QStandardItem* makeCell(const outlook::Item& item, FolderWindow::Column column)
{
    // The item is tested against every kind. Each column then uses whichever pointer applies and
    // shows an empty cell for an item of another kind, so every row of a mixed folder is still
    // filled.
    const auto* contact = dynamic_cast<const outlook::ContactItem*>(&item);
    const auto* task = dynamic_cast<const outlook::TaskItem*>(&item);
    const auto* appointment = dynamic_cast<const outlook::AppointmentItem*>(&item);
    const auto* entry = dynamic_cast<const outlook::JournalItem*>(&item);
    const auto* mail = dynamic_cast<const outlook::MailItem*>(&item);
    switch (column) {
    case FolderWindow::FileAsColumn:
    case FolderWindow::SubjectColumn:
        // Whatever the column, an item shows under the name it has.
        return textCell(contact && column == FolderWindow::FileAsColumn ? contact->fileAs()
                        : contact                                       ? contact->fullName()
                                                                        : item.subject());
    case FolderWindow::CompanyColumn:
        return textCell(contact ? contact->companyName() : QString());
    case FolderWindow::BusinessPhoneColumn:
        return textCell(contact ? contact->telephone(QStringLiteral("BusinessTelephoneNumber"))
                                : QString());
    case FolderWindow::EmailColumn:
        return textCell(contact ? contact->emailAddress(1) : QString());
    case FolderWindow::DueColumn: {
        if (!task)
            return textCell(QString());
        const QDateTime due = task->dueDate();
        // A due date on TaskItem::noDate()'s day shows as "None", but the cell still sorts on the
        // due time's milliseconds.
        const bool none = due.date() == outlook::TaskItem::noDate().date();
        return cell(none ? QStringLiteral("None") : ItemLabels::date(due.date()),
                    due.toMSecsSinceEpoch());
    }
    case FolderWindow::StatusColumn:
        // Status and importance sort by their numeric values, not by their labels.
        return task ? cell(ItemLabels::status(task->status()), task->status()) : textCell({});
    case FolderWindow::ImportanceColumn:
        return task ? cell(ItemLabels::importance(task->importance()), task->importance())
                    : textCell({});
    case FolderWindow::StartColumn:
        // Journal entries share the Start column with appointments.
        return timeCell(appointment ? appointment->start() : entry ? entry->start() : QDateTime());
    case FolderWindow::EndColumn:
        return timeCell(appointment ? appointment->end() : QDateTime());
    case FolderWindow::LocationColumn:
        return textCell(appointment ? appointment->location() : QString());
    case FolderWindow::FromColumn:
        return textCell(mail ? mail->senderName() : QString());
    case FolderWindow::ReceivedColumn:
        return timeCell(mail ? mail->receivedTime() : QDateTime());
    }
    return textCell({});
}

} // namespace

FolderWindow::FolderWindow(outlook::Folder* folder, QWidget* parent)
    : QMainWindow(parent), m_folder(folder), m_kind(guessKind(folder)),
      m_columns(columnsFor(m_kind)), m_view(new QTreeView), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("FolderWindow"));
    // Closing deletes the window, and its destructor takes it off the open list. The window does
    // not count toward quitting the application when the last window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    Pictures::ensureIconTheme();
    setWindowTitle(folder->name());

    QStringList headings;
    for (Column c : std::as_const(m_columns))
        headings.append(heading(c));
    m_model->setHorizontalHeaderLabels(headings);
    // Both header clicks and rebuild sort on the SortRole keys.
    m_model->setSortRole(SortRole);

    m_view->setObjectName(QStringLiteral("ItemList"));
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(true);
    m_view->header()->setSortIndicatorShown(true);
    m_view->header()->setStretchLastSection(true);
    // Activating a row opens its item in an item window.
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (const auto item = itemAt(index.row()))
            ItemWindow::display(item);
    });
    setCentralWidget(m_view);

    // Makes one action with a theme icon, an object name and its shortcuts, and connects it; slot
    // is generic so that each caller can pass its own lambda.
    auto action = [this](const QString& name, const QString& icon, const QString& text,
                         const QList<QKeySequence>& keys, auto slot) {
        auto* a = new QAction(QIcon::fromTheme(icon), text, this);
        a->setObjectName(name);
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* open = action(QStringLiteral("Open"), QStringLiteral("document-open"), tr("&Open"),
                           {QKeySequence(QStringLiteral("Ctrl+O"))}, [this] { openSelected(); });
    QAction* create = action(QStringLiteral("New"), QStringLiteral("document-new"), tr("&New"),
                             {QKeySequence::New}, [this] { newItem(); });
    QAction* print = action(QStringLiteral("Print"), QStringLiteral("document-print"), tr("&Print"),
                            {QKeySequence::Print}, [this] { printSelected(); });
    QAction* reload = action(QStringLiteral("Refresh"), QStringLiteral("view-refresh"),
                             tr("&Refresh"), {QKeySequence::Refresh}, [this] { refresh(true); });
    QAction* close = action(QStringLiteral("Close"), QStringLiteral("window-close"), tr("&Close"),
                            {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))},
                            [this] { this->close(); });

    QMenu* menu = menuBar()->addMenu(tr("&Folder"));
    menu->addActions({open, create, print, reload});
    menu->addSeparator();
    menu->addAction(close);
    QToolBar* bar = addToolBar(tr("Folder"));
    bar->setObjectName(QStringLiteral("FolderToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addActions({open, create, print, reload});
    bar->addSeparator();
    bar->addAction(close);

    // Any change to this folder reported through ItemChanges rebuilds the list, whichever window
    // made the change.
    connect(&ItemChanges::instance(), &ItemChanges::changed, this,
            [this](outlook::Folder* changed) {
                if (changed == m_folder)
                    refresh(true);
            });

    // The list is filled before sorting so that there are rows to sort.
    refresh(true);
    // The list opens in the order people look for: contacts by name, tasks
    // by due date, appointments by start, the newest message and entry first.
    const Column sortBy = m_kind == outlook::ItemKind::Task          ? DueColumn
                          : m_kind == outlook::ItemKind::Appointment ? StartColumn
                          : m_kind == outlook::ItemKind::Journal     ? StartColumn
                          : m_kind == outlook::ItemKind::Mail        ? ReceivedColumn
                                                                     : FileAsColumn;
    const bool newestFirst =
        m_kind == outlook::ItemKind::Mail || m_kind == outlook::ItemKind::Journal;
    // The sort column is found by its position in m_columns. For Mail, Received is the third
    // column, so the view sorts on index 2 in descending order.
    m_view->sortByColumn(int(m_columns.indexOf(sortBy)),
                         newestFirst ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Every column but the last gets a fixed width, 30 average characters for the first and 22 for
    // the others, and the last stretches. With an average character width of 7 pixels that gives
    // 210 and 154 pixels, and a window 770 pixels wide.
    const int wide = m_view->fontMetrics().averageCharWidth();
    for (int i = 0; i + 1 < m_columns.size(); ++i)
        m_view->setColumnWidth(i, wide * (i == 0 ? 30 : 22));
    resize(wide * 110, 480);
    windows().append(this);
}

FolderWindow::~FolderWindow()
{
    windows().removeAll(this);
}

const QList<FolderWindow*>& FolderWindow::openWindows()
{
    return windows();
}

// Reuses a window already open on the same folder pointer and brings it to the front; otherwise it
// creates one, which adds itself to the list.
FolderWindow* FolderWindow::display(outlook::Folder* folder)
{
    FolderWindow* w = nullptr;
    for (FolderWindow* open : windows())
        if (open->m_folder == folder)
            w = open;
    if (!w)
        w = new FolderWindow(folder);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void FolderWindow::refresh(bool force)
{
    const outlook::Items items = m_folder->items();
    std::vector<std::shared_ptr<outlook::Item>> now(items.begin(), items.end());
    // Without force, the list is rebuilt only when the folder returns different item objects or
    // the same objects in another order, compared pointer by pointer.
    if (!force && now == m_items)
        return;
    m_items = std::move(now);
    rebuild();
}

void FolderWindow::rebuild()
{
    // The selection is read before the rows are removed, because selectedItem finds nothing once
    // they are gone.
    const std::shared_ptr<outlook::Item> selected = selectedItem();
    m_model->removeRows(0, m_model->rowCount());
    for (size_t i = 0; i < m_items.size(); ++i) {
        QList<QStandardItem*> row;
        for (Column c : std::as_const(m_columns))
            row.append(makeCell(*m_items.at(i), c));
        // The item's index in m_items is stored on the first cell, and itemAt reads it back after
        // sorting has moved the row.
        row.first()->setData(qulonglong(i), IndexRole);
        m_model->appendRow(row);
    }
    // appendRow adds rows at the end, so the model is re-sorted by the column and order the header
    // shows; a section of -1 means no sort is set.
    if (m_view->header()->sortIndicatorSection() >= 0)
        m_model->sort(m_view->header()->sortIndicatorSection(),
                      m_view->header()->sortIndicatorOrder());
    // Selects again the row whose item is the same object as before; if that item is gone, nothing
    // is selected.
    for (int r = 0; r < m_model->rowCount() && selected; ++r)
        if (itemAt(r) == selected)
            m_view->setCurrentIndex(m_model->index(r, 0));
    statusBar()->showMessage(m_items.size() == 1 ? tr("1 item")
                                                 : tr("%1 items").arg(m_items.size()));
}

std::shared_ptr<outlook::Item> FolderWindow::itemAt(int row) const
{
    const QStandardItem* cell = m_model->item(row, 0);
    if (!cell)
        return nullptr;
    // An index past the end of m_items gives nullptr.
    const auto index = cell->data(IndexRole).toULongLong();
    return index < m_items.size() ? m_items.at(index) : nullptr;
}

std::shared_ptr<outlook::Item> FolderWindow::selectedItem() const
{
    const QModelIndex current = m_view->currentIndex();
    // With no current row the result is nullptr, which the open and print actions take as nothing
    // to do.
    return current.isValid() ? itemAt(current.row()) : nullptr;
}

void FolderWindow::openSelected()
{
    if (const auto item = selectedItem())
        ItemWindow::display(item);
}

void FolderWindow::newItem()
{
    try {
        // The new item has the guessed kind. A failure from createItem arrives as an OutlookError
        // and is shown in a message box.
        ItemWindow::display(m_folder->createItem(m_kind));
    } catch (const outlook::OutlookError& error) {
        ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"), tr("New"),
                       error.message());
    }
}

void FolderWindow::printSelected()
{
    if (const auto item = selectedItem())
        ItemPrinter::printOut(*item, this);
}

void FolderWindow::changeEvent(QEvent* event)
{
    // Sync tools change files behind the program's back; the folder re-reads
    // only the files whose time changed, so this is cheap.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    // The base handler runs after any refresh, for every event.
    QMainWindow::changeEvent(event);
}
