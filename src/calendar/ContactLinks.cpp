/*
 * Links the selected contact to the task and calendar panes. It makes new tasks and events from
 * template files, with a subject prefix linking them to the contact. It lists the tasks and events
 * that match the contact's search text. Three flags, m_tasksFollow, m_calendarFollows and
 * m_allChecked, record whether each pane follows the contact; showChecks() copies them onto the
 * checkable menu entries after each menu toggle. followContact() relists the following panes, or
 * returns a pane that showed the contact once to its own listing. Dropping a contact onto either
 * list, caught by the viewport event filter, creates a task or an event for it.
 */
#include "calendar/ContactLinks.h"

#include "calendar/CalendarPane.h"
#include "calendar/ContactMatch.h"
#include "calendar/DragPictures.h"
#include "calendar/PairedList.h"
#include "calendar/PlannerForms.h"
#include "calendar/TaskPane.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/ImageButton.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/ToolButtons.h"
#include "frame/MainForm.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/Templates.h"
#include "session/OutlookSession.h"

#include <QAction>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMimeData>

Q_LOGGING_CATEGORY(lcContactLinks, "kestrova.calendar.links")

namespace K = SettingKeys;

namespace {

// The length of a new event when its template gives none: 30 minutes, or 1800 seconds.
constexpr qint64 DefaultEventMinutes = 30;

QString readMain(const char* key, const QString& fallback)
{
    return ReadSetting(K::App::Main, K::Section::Main, key, fallback);
}

// The template file of a setting; empty means the shipped one in the
// program's data folder (named there even when it is missing, so the
// message says where it was looked for).
QString templateFile(const char* key, const QString& shippedName)
{
    // A non-empty setting is used as written, with no existence check here.
    const QString setting = readMain(key, QString());
    if (!setting.isEmpty())
        return setting;
    const QString shipped = AppPaths::dataFile(shippedName);
    // When dataFile() returns empty, the path is still built in the data folder so the failure
    // message names a file.
    return shipped.isEmpty() ? QDir(AppPaths::dataFolder()).filePath(shippedName) : shipped;
}

void tellNotShown(const QString& heading, const QString& message)
{
    // All failures in making new items share this box, shown under the heading of the item being
    // made.
    ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"), heading, message);
}

} // namespace

ContactLinks::ContactLinks(MainForm& form, OutlookSession& session, CurrentContact& current,
                           TaskPane& tasks, CalendarPane& calendar, QObject* parent)
    : QObject(parent), m_form(form), m_session(session), m_current(current), m_tasks(tasks),
      m_calendar(calendar), m_taskList(form.controls().taskEntryList),
      m_calList(form.controls().calEntryList)
{
    // Drag events reach a list's viewport, not the list itself, so drop acceptance and the filter
    // are set on both viewports.
    for (QListWidget* list : {m_taskList, m_calList}) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
    }
}

ContactLinks::~ContactLinks() = default;

QAction* ContactLinks::action(MenuItem item) const
{
    return m_form.menus().action(item);
}

void ContactLinks::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::ContactsTask, this, [this] { NewTask(); });
    menus.connectItem(MenuItem::ContactAppt, this, [this] { NewAppt(); });
    menus.connectItem(MenuItem::ContactListAll, this, &ContactLinks::listAll);
    menus.connectItem(MenuItem::ContactsAllTasks, this, [this] { listContactTasks(false); });
    menus.connectItem(MenuItem::ContactsListAllCal, this, [this] { listContactEvents(false); });
    // A checkable QAction toggles its own check on each trigger; showChecks() rewrites the checks
    // from the flags afterwards.
    for (MenuItem item :
         {MenuItem::ContactListAll, MenuItem::ContactsAllTasks, MenuItem::ContactsListAllCal})
        action(item)->setCheckable(true);
    showChecks();
    showListingCaptions();

    m_form.setToolCommand(Tool::ContactTask, [this] { NewTask(); });
    m_form.setToolCommand(Tool::ContactEvent, [this] { NewAppt(); });
    m_form.setToolCommand(Tool::ListContactItems, [this] { listOnce(); });

    // The panes' own New commands pass plain, so their items get no contact prefix.
    m_tasks.newTask = [this] { NewTask(true); };
    m_calendar.newAppt = [this] { NewAppt(true); };
}

// ------------------------------------------------------------------ the link

QString ContactLinks::ContactLinkPrefix() const
{
    // The prefix is built from the current contact's FileAs and company; the LinkCompany setting,
    // No when missing, chooses whether the company is used.
    return ContactMatch::linkPrefix(
        m_current.fileAs, m_current.companyName,
        SettingValues::isYes(readMain(K::LinkCompany, QStringLiteral("No"))));
}

bool ContactLinks::contactSelected() const
{
    return ContactMatch::isSelected(m_current.fileAs);
}

QString ContactLinks::searchText() const
{
    return m_current.contactSearchText;
}

void ContactLinks::showListingCaptions()
{
    // SearchFileAs, counted as Yes when missing, picks the wording of the three entries and of the
    // tool button's tooltip.
    const bool byContact = SettingValues::isYes(readMain(K::SearchFileAs, QStringLiteral("Yes")));
    const QString ending =
        byContact ? QStringLiteral("Selected Contact") : QStringLiteral("Selected Company");
    action(MenuItem::ContactListAll)
        ->setText(QStringLiteral("List &All Task Items (AND) Calendar Events for ") + ending);
    action(MenuItem::ContactsAllTasks)
        ->setText(QStringLiteral("List All Task &Items for ") + ending);
    action(MenuItem::ContactsListAllCal)
        ->setText(QStringLiteral("List All Calendar &Events for ") + ending);
    // The tooltip is skipped when the tool button does not exist.
    if (ImageButton* button = m_form.controls().image(Tool::ListContactItems))
        button->setToolTip(ToolButtons::listContactItemsTooltip(byContact));
}

// ------------------------------------------------------------------ new items

void ContactLinks::NewTask(bool plain)
{
    const QString heading = QStringLiteral("Creating a new task");
    const QString file = templateFile(K::TasksTemplateFile, outlook::Templates::activity());
    std::shared_ptr<outlook::TaskItem> task;
    try {
        // Checked inside the try so that the no-store case gets the same message as a failed
        // template.
        if (!m_session.application())
            throw outlook::OutlookError(QStringLiteral("There is no open store."));
        // An item made from a template lives in memory only: until the person
        // saves it in its window, nothing of it is in the store.
        task = std::dynamic_pointer_cast<outlook::TaskItem>(
            m_session.application()->createItemFromTemplate(file, m_session.tasksFolder()));
        // A template of another kind casts to null, and this is reported like a read failure.
        if (!task)
            throw outlook::OutlookError(
                QStringLiteral("The template \"%1\" holds no task.").arg(file));
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "no task from" << file << ":" << error.what();
        tellNotShown(heading, QStringLiteral("Kestrova cannot make a new task from the template "
                                             "file \"%1\".\n\n%2")
                                  .arg(file, QString::fromStdString(error.what())));
        return;
    }
    // The template's subject is cleared first, so a plain task starts with an empty subject and a
    // linked one with only the prefix.
    task->setSubject(QString());
    if (contactSelected() && !plain)
        task->setSubject(ContactLinkPrefix());
    try {
        // Display is tried separately, because the task already exists in memory and this failure
        // gets its own message.
        m_session.application()->displayItem(task);
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "new task not shown:" << error.what();
        tellNotShown(heading, QStringLiteral("An Outlook dialog box is open and thus Kestrova "
                                             "cannot display the new task form."));
    }
}

void ContactLinks::NewAppt(bool plain)
{
    const QString heading = QStringLiteral("Creating a new calendar event");
    const QString file = templateFile(K::CalendarTemplateFile, outlook::Templates::appointment());
    std::shared_ptr<outlook::AppointmentItem> event;
    try {
        if (!m_session.application())
            throw outlook::OutlookError(QStringLiteral("There is no open store."));
        event = std::dynamic_pointer_cast<outlook::AppointmentItem>(
            m_session.application()->createItemFromTemplate(file, m_session.calendarFolder()));
        if (!event)
            throw outlook::OutlookError(
                QStringLiteral("The template \"%1\" holds no calendar event.").arg(file));
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "no event from" << file << ":" << error.what();
        tellNotShown(heading, QStringLiteral("Kestrova cannot make a new calendar event from the "
                                             "template file \"%1\".\n\n%2")
                                  .arg(file, QString::fromStdString(error.what())));
        return;
    }
    event->setSubject(QString());
    if (contactSelected() && !plain)
        event->setSubject(ContactLinkPrefix());
    // The box may hold a contact's search text instead of a date; today is then used and written
    // back, so the box and the new event agree.
    QDate day = PlannerForms::parseDate(m_calendar.dateText());
    if (!day.isValid()) {
        day = Clock::today();
        m_calendar.setDateText(DateForms::shortDate(day));
    }
    // The template's own length when it has one; the shipped template has
    // none, and an event that ends as it starts is nothing one plans.
    const QDateTime start(day, QTime(8, 0));
    // Example: a template from 9:00 to 10:00 gives 3600 seconds, so the event runs from 8:00 to
    // 9:00 on the chosen day; a template with no valid start, or an end not after its start, gives
    // 8:00 to 8:30.
    const qint64 length = event->start().isValid() && event->end() > event->start()
                              ? event->start().secsTo(event->end())
                              : DefaultEventMinutes * 60;
    try {
        // Start and end are set inside the try, so a failing setter also ends in the dialog
        // message.
        event->setStart(start);
        event->setEnd(start.addSecs(length));
        m_session.application()->displayItem(event);
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "new event not shown:" << error.what();
        tellNotShown(heading, QStringLiteral("An Outlook dialog box is open and thus Kestrova "
                                             "cannot display the new calendar event form."));
    }
}

// ------------------------------------------------------------------ listings

void ContactLinks::fillContactTasks()
{
    const QString text = searchText();
    // Without a selected contact nothing changes, not even the list.
    if (!ContactMatch::isSelected(text))
        return;
    // Cleared before the query so old lines vanish even if the lookup throws; the pane then shows
    // an empty listing with the search text in its box.
    m_tasks.clearList();
    PairedList list;
    try {
        if (outlook::Folder* folder = m_session.tasksFolder())
            list = ContactMatch::tasksOf(folder->items(), text, Clock::today());
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "contact's tasks not listed:" << error.what();
    }
    m_tasks.showListing(std::move(list), text);
}

void ContactLinks::fillContactEvents()
{
    const QString text = searchText();
    if (!ContactMatch::isSelected(text))
        return;
    m_calendar.clearList();
    PairedList list;
    try {
        if (outlook::Folder* folder = m_session.calendarFolder())
            list = ContactMatch::eventsOf(folder->items(), text);
    } catch (const std::exception& error) {
        qCWarning(lcContactLinks) << "contact's events not listed:" << error.what();
    }
    m_calendar.showListing(std::move(list), text);
}

void ContactLinks::showChecks()
{
    action(MenuItem::ContactsAllTasks)->setChecked(m_tasksFollow);
    action(MenuItem::ContactsListAllCal)->setChecked(m_calendarFollows);
    action(MenuItem::ContactListAll)->setChecked(m_allChecked);
}

void ContactLinks::listContactTasks(bool byCode)
{
    // A click while the pane follows the contact turns following off and returns the pane to its
    // own listing.
    if (!byCode && m_tasksFollow) {
        m_tasksFollow = false;
        showChecks();
        m_tasks.refresh();
        return;
    }
    // Only a click with a selected contact starts following; calls from code (byCode) relist
    // without changing the mode.
    if (ContactMatch::isSelected(searchText()) && !byCode)
        m_tasksFollow = true;
    fillContactTasks();
    // The entry's own click toggled its mark; the mode decides it.
    showChecks();
}

void ContactLinks::listContactEvents(bool byCode)
{
    if (!byCode && m_calendarFollows) {
        m_calendarFollows = false;
        showChecks();
        m_calendar.refresh();
        return;
    }
    if (ContactMatch::isSelected(searchText()) && !byCode)
        m_calendarFollows = true;
    fillContactEvents();
    showChecks();
}

void ContactLinks::listAll()
{
    // Without a contact, the click only has its check mark restored from the flag.
    if (!contactSelected()) {
        showChecks();
        return;
    }
    // This entry toggles both panes together: switching on makes both follow and fills them, and
    // switching off clears all three flags and refreshes both panes.
    if (m_allChecked) {
        m_tasks.refresh();
        m_calendar.refresh();
        m_allChecked = false;
        m_tasksFollow = false;
        m_calendarFollows = false;
    } else {
        m_tasksFollow = true;
        m_calendarFollows = true;
        fillContactTasks();
        fillContactEvents();
        m_allChecked = true;
    }
    showChecks();
}

void ContactLinks::listOnce()
{
    // These one-time flags let followContact() return the panes to their own listings later, while
    // byCode leaves the follow modes untouched.
    m_calendar.setShowsContactOnce(true);
    m_tasks.setShowsContactOnce(true);
    listContactTasks(true);
    listContactEvents(true);
}

void ContactLinks::followContact()
{
    // A following pane is relisted for the contact; otherwise a pane that showed a one-off listing
    // is refreshed back.
    if (m_calendarFollows)
        listContactEvents(true);
    else if (m_calendar.showsContactOnce())
        m_calendar.refresh();
    if (m_tasksFollow)
        listContactTasks(true);
    else if (m_tasks.showsContactOnce())
        m_tasks.refresh();
}

// ------------------------------------------------------------------ drop

bool ContactLinks::acceptsDrop(const QEvent* event) const
{
    const auto* drop = static_cast<const QDropEvent*>(event);
    // Only drags carrying the contact list's MIME type are taken; other drops pass through to the
    // list's default handling.
    return drop->mimeData() &&
           drop->mimeData()->hasFormat(QString::fromLatin1(ContactsPane::DragMimeType));
}

// The drag belongs to the contact list; its pointer picture changes over
// the lists that take a contact.
void ContactLinks::setDragPicture(const QPixmap& picture)
{
    // The drag is looked for among the contact list's direct children and the last one found is
    // used; without one, nothing changes.
    const QList<QDrag*> drags =
        m_form.controls().contList->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
    if (!drags.isEmpty())
        drags.last()->setDragCursor(picture, Qt::CopyAction);
}

bool ContactLinks::eventFilter(QObject* watched, QEvent* event)
{
    const bool onTasks = watched == m_taskList->viewport();
    const bool onEvents = watched == m_calList->viewport();
    if (!onTasks && !onEvents)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (!acceptsDrop(event))
            return false;
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        // The picture changes only on entry; DragMove only keeps the copy action accepted.
        if (event->type() == QEvent::DragEnter)
            setDragPicture(onTasks ? DragPictures::toDoOk() : DragPictures::apptOk());
        return true;
    }
    case QEvent::DragLeave:
        // An empty pixmap clears the picture that was set on entry.
        setDragPicture(QPixmap());
        return true;
    case QEvent::Drop: {
        if (!acceptsDrop(event))
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        setDragPicture(QPixmap());
        // The drop acts on the selected contact, which the drag started from.
        if (onTasks)
            NewTask();
        else
            NewAppt();
        // The drop is consumed so the list itself does not handle it.
        return true;
    }
    default:
        return false;
    }
}
