#pragma once

#include "tracker/Report.h"

#include <QObject>

class CurrentContact;
class MainForm;
class OutlookSession;

// The tracker's place in the main window: the Tools menu entry and the cup
// button that open it, and the cup's picture following the selected
// contact.
class TrackerSubsystem : public QObject
{
    Q_OBJECT
public:
    TrackerSubsystem(MainForm& form, CurrentContact& current, OutlookSession& session);

    void attach();

    // Shows the tracker window for the selected contact, modally.
    void openTracker();
    // The money cup when the selected contact has an opportunity.
    void showTrackerCup();

    // What the tracker window is given: the selected contact and the
    // session's contact look-up.
    TrackerContext context() const;

    // Lets a test reach the window while it is open.
    std::function<void(Report&)> onOpened;

private:
    MainForm& m_form;
    CurrentContact& m_current;
    OutlookSession& m_session;
};
