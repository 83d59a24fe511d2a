/*
 * Connects the tracker to the main window. attach() wires the Tools menu item and the tool button
 * to openTracker, and re-picks the cup picture whenever the current contact is selected or
 * cleared. openTracker builds a TrackerContext from the current contact and the Outlook session
 * and runs the report window modally.
 */
#include "tracker/TrackerSubsystem.h"

#include "contacts/CurrentContact.h"
#include "core/ImageButton.h"
#include "core/Pictures.h"
#include "frame/MainForm.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "session/OutlookSession.h"
#include "tracker/data/OpportunityFile.h"

#include <QTimer>

// Parented to the form, so it lives as long as the main window.
TrackerSubsystem::TrackerSubsystem(MainForm& form, CurrentContact& current, OutlookSession& session)
    : QObject(&form), m_form(form), m_current(current), m_session(session)
{}

void TrackerSubsystem::attach()
{
    m_form.menus().connectItem(MenuItem::ToolsTracker, this, &TrackerSubsystem::openTracker);
    // The button's dispatch saves the shown note first.
    m_form.setToolCommand(Tool::Tracker, [this] { openTracker(); });
    connect(&m_current, &CurrentContact::selected, this, &TrackerSubsystem::showTrackerCup);
    connect(&m_current, &CurrentContact::cleared, this, &TrackerSubsystem::showTrackerCup);
}

void TrackerSubsystem::showTrackerCup()
{
    ImageButton* button = m_form.controls().image(Tool::Tracker);
    if (!button)
        return;
    bool money = false;
    // With no contact set, the plain cup shows; otherwise the opportunity file's answer for the
    // contact decides.
    if (m_current.isSet()) {
        OpportunityFile file;
        money = file.SalesDollars(m_current.contactKey);
    }
    button->setIcon(Pictures::cup(money));
    // Records which picture is shown, for anything that reads the button later.
    button->setProperty("withMoney", money);
}

TrackerContext TrackerSubsystem::context() const
{
    TrackerContext context;
    context.contactKey = m_current.contactKey;
    context.contactName = m_current.fileAs;
    OutlookSession* session = &m_session;
    // Captures the session pointer rather than this; a contact that cannot be opened and an
    // Outlook error both give an empty name.
    context.lookup = [session](const QString& contactKey) {
        try {
            const auto contact = session->openContactItem(contactKey);
            return contact ? contact->fileAs() : QString();
        } catch (const outlook::OutlookError&) {
            return QString();
        }
    };
    return context;
}

void TrackerSubsystem::openTracker()
{
    Report report(context(), &m_form);
    // The main window's next activation selects the contact again, which
    // shows the cup for what was added or deleted here.
    report.onClosed = [this] { m_form.markTrackerClosed(); };
    // Deferred to the event loop, so it runs once exec() is showing the window. The report is the
    // timer's context, so the call is dropped if the report is gone first.
    if (onOpened)
        QTimer::singleShot(0, &report, [this, &report] { onOpened(report); });
    report.exec();
}
