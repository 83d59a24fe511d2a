#pragma once

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace outlook {
class AppointmentItem;
} // namespace outlook
class MainForm;
struct MainFormControls;
class OutlookSession;
class PairedList;
class PairedListView;
class QWidget;

// The Calendar pane: the date box with its drop-down month calendar, the
// list of the events starting on that date (or within the horizon of days
// from it), the commands on the selected event (open, print, delete), the
// Calendar menu (also the list's pop-up menu) and the pane's tool buttons.
// The list also shows a contact's events for ContactLinks.
class CalendarPane : public QObject
{
    Q_OBJECT
public:
    CalendarPane(MainForm& form, OutlookSession& session, QObject* parent = nullptr);
    ~CalendarPane() override;

    // Connects the Calendar menu, tool buttons 56, 28, 65, 24, 59, 58 and the
    // frame's hook that refreshes the list (start-up, change of day).
    void attach();

    // Both lists for the date in CalDate and the horizon; a box that holds no
    // date leaves the list empty.
    void FillCalendarList();
    // "&Refresh Calendar Event List For Today": today in the box, the
    // date's events listed.
    void refresh();
    // "Popup Complete Calendar Events &List".
    void displayCalendarList();
    // "Popup Selected Event's &Properties Form" and "&Delete Selected
    // Event": pending note edits saved first.
    void popupSelectedEvent();
    void deleteSelectedEvent();

    // The commands on the selected row; each does nothing without one.
    void ShowAppt();
    void PrintAppt();
    // Asks first; any answer but "No" deletes and returns the pane to today.
    void DeleteAppt();

    // Opening the date box's drop-down: the month calendar (pickDate) starts
    // on the box's date, the date it hands back goes into the box, and the
    // list is filled for it.
    void dropDown();

    // A contact's listing (ContactLinks): the lines, and the contact's search
    // text in the date box.
    void showListing(PairedList list, const QString& dateBoxText);
    void clearList();

    QString dateText() const;
    void setDateText(const QString& text);

    // The horizon in days, from the settings at start-up or set here (the
    // preferences); setting it also rewrites the frame's caption.
    int calendarWindowDays() const;
    void setCalendarWindowDays(int days);
    // Reads the horizon ("CalendarWindowDays") at start-up.
    void readSettings();

    bool showsContactOnce() const { return m_showContactOnce; }
    void setShowsContactOnce(bool once) { m_showContactOnce = once; }

    const PairedList& listed() const;

    // Where the month calendar goes, in global pixels: overlapping the date
    // box from 1.3 box heights above its top, moved left in proportion to the
    // box's distance from the screen's left edge.
    static QPoint dropDownPlace(const QWidget* box);

    // The month calendar: shown modally near place, starting on the date of
    // text (today when text is not a date); the chosen date, or nothing when
    // it was closed without one. Without it, opening the drop-down only
    // lists the events of the date typed into the box.
    std::function<std::optional<QDate>(QWidget* anchor, const QString& text, const QPoint& place)>
        pickDate;
    // "Create A New E&vent" and tool button 65: a plain new event.
    std::function<void()> newAppt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<outlook::AppointmentItem> selectedEvent() const;
    bool hasSelection() const;
    void runOnSelected(const std::function<void(outlook::AppointmentItem&)>& action);
    void checkEdits();
    void tellFailure(const std::exception& error);

    MainForm& m_form;
    MainFormControls& m_c;
    OutlookSession& m_session;
    std::unique_ptr<PairedListView> m_view;
    int m_windowDays = 1;
    bool m_showContactOnce = false;
};
