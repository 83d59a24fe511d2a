/*
 * Drives the Calendar pane. The constructor wires the date box and the PairedListView callbacks.
 * attach() binds the menu items, the tool buttons and the frame's refresh hook. FillCalendarList()
 * rebuilds the list from the session's calendar and contacts folders, using the box's date and the
 * horizon in m_windowDays. eventFilter() replaces the box's own popup with dropDown(), opened by a
 * press on the arrow, F4 or Alt+Up/Down, while Enter lists the typed date. Commands on the
 * selected row go through selectedEvent() and runOnSelected(), so a std::exception from the store
 * ends as a logged warning and a notice.
 */
#include "calendar/CalendarPane.h"

#include "calendar/CalendarListing.h"
#include "calendar/PairedListView.h"
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace K = SettingKeys;

Q_LOGGING_CATEGORY(lcCalendarPane, "kestrova.calendar.calendarpane")

namespace {} // namespace

CalendarPane::CalendarPane(MainForm& form, OutlookSession& session, QObject* parent)
    : QObject(parent), m_form(form), m_c(form.controls()), m_session(session),
      m_view(std::make_unique<PairedListView>(form.controls().calEntryList))
{
    QComboBox* box = m_c.calDate;
    box->setEditable(true);
    // NoInsert keeps typed dates out of the box's item list; the text only feeds
    // FillCalendarList().
    box->setInsertPolicy(QComboBox::NoInsert);
    // The box's own list stays closed: its drop-down is the month calendar.
    box->installEventFilter(this);
    // The editable box's text area is its line edit, which receives the key presses, so it needs
    // the filter as well as the box itself.
    box->lineEdit()->installEventFilter(this);

    m_c.calEntryList->setProperty("tag",
                                  QStringLiteral("List of Calendar Events for Selected Date"));
    // A double-click opens the row directly, while Enter and Delete go through the commands that
    // first run the frame's checkEdits hook.
    m_view->doubleClicked = [this] { ShowAppt(); };
    m_view->enterPressed = [this] { popupSelectedEvent(); };
    m_view->deletePressed = [this] { deleteSelectedEvent(); };
    // The list's context menu is the Calendar menu itself, shown at the point the view reports;
    // nothing opens when the frame has no such menu.
    m_view->menuRequested = [this](const QPoint& at) {
        if (QMenu* menu = m_form.menus().menu(Menu::Calendar))
            menu->popup(at);
    };
}

CalendarPane::~CalendarPane() = default;

void CalendarPane::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::CalendarList, this, &CalendarPane::displayCalendarList);
    menus.connectItem(MenuItem::CalendarPop, this, &CalendarPane::popupSelectedEvent);
    // newAppt is a public callback assigned from outside (ContactLinks::attach sets it), so it is
    // tested at each call rather than once here.
    menus.connectItem(MenuItem::CalendarNew, this, [this] {
        if (newAppt)
            newAppt();
    });
    menus.connectItem(MenuItem::CalendarPrint, this, &CalendarPane::PrintAppt);
    menus.connectItem(MenuItem::CalendarDelete, this, &CalendarPane::deleteSelectedEvent);
    menus.connectItem(MenuItem::CalendarRefresh, this, &CalendarPane::refresh);

    m_form.setToolCommand(Tool::EventList, [this] { displayCalendarList(); });
    m_form.setToolCommand(Tool::EventProperties, [this] { ShowAppt(); });
    m_form.setToolCommand(Tool::NewEvent, [this] {
        if (newAppt)
            newAppt();
    });
    m_form.setToolCommand(Tool::PrintEvent, [this] { PrintAppt(); });
    // Unlike the menu entry and the Delete key, which use deleteSelectedEvent(), the tool button
    // deletes without running checkEdits first.
    m_form.setToolCommand(Tool::DeleteEvent, [this] { DeleteAppt(); });
    m_form.setToolCommand(Tool::RefreshEvents, [this] { refresh(); });

    // Through this hook the frame relists the pane, which also moves the box back to today.
    m_form.hooks().refreshCalendar = [this] { refresh(); };
}

void CalendarPane::checkEdits()
{
    callHook(m_form.hooks().checkEdits);
}

// The error text goes both to the log and to an information notice that has only an OK button.
void CalendarPane::tellFailure(const std::exception& error)
{
    qCWarning(lcCalendarPane) << "calendar command failed:" << error.what();
    Dialogs::instance().notice(&m_form, QMessageBox::Information, AppInfo::programTitle(),
                               QString::fromStdString(error.what()), QMessageBox::Ok,
                               QMessageBox::Ok);
}

// ------------------------------------------------------------------ the list

void CalendarPane::FillCalendarList()
{
    // Cleared first, so a missing folder or a failure below leaves an empty list rather than the
    // previous date's lines.
    m_view->clear();
    outlook::Folder* folder = m_session.calendarFolder();
    if (!folder)
        return;
    try {
        // Birthdays and anniversaries of the contacts show as yearly days.
        // Only what starts on the pane's days, and the series, is made;
        // both come from the store index while the folders are not read.
        outlook::Folder* contacts = m_session.contactsFolder();
        const int days = calendarWindowDays();
        // window() is empty when the box holds no date; then no store query runs and fill()
        // receives empty items.
        const auto window = CalendarListing::window(dateText(), days);
        // itemsStartingBetween limits the calendar read to the window, while the contact rows are
        // passed whole, with no date filter here.
        m_view->show(CalendarListing::fill(
            window ? folder->itemsStartingBetween(window->first, window->second) : outlook::Items(),
            contacts ? contacts->contactRows() : std::vector<outlook::Folder::ContactRow>(),
            dateText(), days));
    } catch (const std::exception& error) {
        // A failure is only logged and leaves the cleared list; unlike the commands, no notice is
        // shown.
        qCWarning(lcCalendarPane) << "event list not filled:" << error.what();
    }
}

void CalendarPane::refresh()
{
    // Today goes into the box in the short date form before filling, because FillCalendarList()
    // reads its date from the box text.
    setDateText(DateForms::shortDate(Clock::today()));
    // Clearing the flag means a later followContact() no longer treats this pane as showing a
    // one-off contact listing.
    m_showContactOnce = false;
    FillCalendarList();
}

void CalendarPane::showListing(PairedList list, const QString& dateBoxText)
{
    // The box shows the contact's search text instead of a date, and the lines are moved into the
    // view.
    setDateText(dateBoxText);
    m_view->show(std::move(list));
}

void CalendarPane::clearList()
{
    m_view->clear();
}

const PairedList& CalendarPane::listed() const
{
    return m_view->list();
}

QString CalendarPane::dateText() const
{
    return m_c.calDate->currentText();
}

void CalendarPane::setDateText(const QString& text)
{
    m_c.calDate->setEditText(text);
}

int CalendarPane::calendarWindowDays() const
{
    return m_windowDays;
}

void CalendarPane::readSettings()
{
    // A missing setting reads as "1"; the text passes through SettingValues' leadingNumber and
    // wholeNumber before toInt(), and the setter also recaptions the frame.
    setCalendarWindowDays(
        SettingValues::wholeNumber(
            SettingValues::leadingNumber(ReadSetting(K::App::Main, K::Section::Main,
                                                     K::CalendarWindowDays, QStringLiteral("1"))))
            .toInt());
}

void CalendarPane::setCalendarWindowDays(int days)
{
    m_windowDays = days;
    // Only the caption changes here; nothing is relisted, and the next fill uses the new horizon.
    m_c.calFrame->setTitle(MainForm::horizonCaption(QStringLiteral("Calendar"), days));
}

// ------------------------------------------------------------------ date box

QPoint CalendarPane::dropDownPlace(const QWidget* box)
{
    // Example: screen left at 0, box corner at (670, 400), box height 20: x = round(670 / 1.34) =
    // 500, y = 400 − round(26) = 374, so the calendar starts 170 pixels left of the box and 26
    // above it.
    const QPoint corner = box->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = box->screen();
    const int screenLeft = screen ? screen->geometry().left() : 0;
    return QPoint(screenLeft + qRound((corner.x() - screenLeft) / 1.34),
                  corner.y() - qRound(1.3 * box->height()));
}

void CalendarPane::dropDown()
{
    QComboBox* box = m_c.calDate;
    if (pickDate) {
        // The picker receives the box text as it stands, so a date typed but not yet listed is
        // where the month calendar opens.
        const std::optional<QDate> chosen = pickDate(box, dateText(), dropDownPlace(box));
        // A closed picker or an invalid date leaves the box text unchanged, but the list is still
        // refilled below.
        if (chosen && chosen->isValid()) {
            setDateText(DateForms::shortDate(*chosen));
            // repaint() draws the new text at once, before the event processing and the store
            // query that follow.
            box->repaint();
        }
        // Pending paint and close events run now, so the picker is off the screen before the fill;
        // user input is excluded so no click or key starts another command midway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    box->setFocus();
    FillCalendarList();
}

bool CalendarPane::eventFilter(QObject* watched, QEvent* event)
{
    QComboBox* box = m_c.calDate;
    // Only presses on the box itself are hit-tested; presses on the line edit pass through to it.
    if (watched == box && event->type() == QEvent::MouseButtonPress) {
        // A press on the arrow opens the drop-down; one on the text only
        // places the cursor for typing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The option describes an editable combo box with all sub-controls, so the style can
        // report which part lies under the press, in box coordinates.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QStyle::SubControl hit =
            box->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, mouse->pos(), box);
        if (mouse->button() == Qt::LeftButton && hit == QStyle::SC_ComboBoxArrow) {
            dropDown();
            // Returning true consumes the press, so QComboBox does not also open its own item
            // list.
            return true;
        }
        return false;
    }
    if ((watched == box || watched == box->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool altArrow = (key->modifiers() & Qt::AltModifier) &&
                              (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up);
        // F4 and Alt+Up/Down normally open a combo box's list; here they open the month calendar
        // instead.
        if (key->key() == Qt::Key_F4 || altArrow) {
            dropDown();
            return true;
        }
        // A date typed into the box is listed with Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Consumed so the box does not handle Enter itself; the list is filled from the typed
            // text.
            FillCalendarList();
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ commands

void CalendarPane::displayCalendarList()
{
    // resolveCalendarFolder() runs again so the folder shown is the session's current calendar.
    checkEdits();
    try {
        m_session.resolveCalendarFolder();
        m_session.application()->displayFolder(m_session.calendarFolder());
    } catch (const std::exception& error) {
        tellFailure(error);
    }
}

bool CalendarPane::hasSelection() const
{
    return m_view->selectedEntryId().has_value();
}

std::shared_ptr<outlook::AppointmentItem> CalendarPane::selectedEvent() const
{
    const std::optional<QString> entryId = m_view->selectedEntryId();
    if (!entryId)
        return nullptr;
    // Thrown rather than returning null, so runOnSelected() can tell the person why nothing
    // opened.
    if (!m_session.nameSpace())
        throw outlook::OutlookError(QStringLiteral("There is no open store."));
    // The row's entry id is looked up in the calendar's store; a contact id, which ContactDates
    // lines carry, cannot yield an AppointmentItem, so such a row ends in an error notice.
    auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(
        m_session.nameSpace()->getItemFromID(*entryId, m_session.calendarStoreId()));
    if (!event)
        throw outlook::OutlookError(QStringLiteral("The selected item is not a calendar event."));
    return event;
}

void CalendarPane::runOnSelected(const std::function<void(outlook::AppointmentItem&)>& action)
{
    try {
        // A null event (no selection) skips the action silently; exceptions from the lookup or
        // from the action both end in tellFailure().
        if (const std::shared_ptr<outlook::AppointmentItem> event = selectedEvent())
            action(*event);
    } catch (const std::exception& error) {
        tellFailure(error);
    }
}

void CalendarPane::popupSelectedEvent()
{
    checkEdits();
    ShowAppt();
}

void CalendarPane::deleteSelectedEvent()
{
    checkEdits();
    DeleteAppt();
}

void CalendarPane::ShowAppt()
{
    // The occurrence is read from the row before the store is reached, so a repeating event is
    // opened at the clicked line's date.
    const QDateTime occurrence = m_view->selectedOccurrence();
    runOnSelected([this, occurrence](outlook::AppointmentItem& event) {
        // displayOccurrence takes a shared pointer, rebuilt from the reference through
        // shared_from_this().
        m_session.application()->displayOccurrence(
            std::static_pointer_cast<outlook::AppointmentItem>(event.shared_from_this()),
            occurrence);
    });
}

void CalendarPane::PrintAppt()
{
    runOnSelected([this](outlook::AppointmentItem& event) {
        m_session.application()->printOut(event.shared_from_this());
    });
}

void CalendarPane::DeleteAppt()
{
    if (!hasSelection())
        return;
    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                   QStringLiteral("Delete Selected Appointment ... Are You Sure?"));
    // Only a plain Yes deletes: a question closed without an answer is no
    // consent to lose an appointment.
    if (MessageBoxResult::answer() != QLatin1String("Yes")) {
        // Declining returns focus to the list so the person can keep moving through it.
        m_c.calEntryList->setFocus();
        return;
    }
    bool deleted = false;
    // deleted is set only when Delete() returns; a missing item or a thrown error leaves the list
    // as it is.
    runOnSelected([&deleted](outlook::AppointmentItem& event) {
        event.Delete();
        deleted = true;
    });
    // The refresh tool command runs refresh(), which relists and moves the box back to today.
    if (deleted)
        m_form.dispatchToolButton(Tool::RefreshEvents);
}
