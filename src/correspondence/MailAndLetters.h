#pragma once

class CurrentContact;
class DetailsPane;
class MainForm;
class NotesSubsystem;
class OutlookSession;
class QObject;

// The correspondence commands of the main window: letters, and e-mail from
// the chosen template. Their command objects live as long as owner.
namespace MailAndLetters {

void attach(MainForm& form, OutlookSession& session, NotesSubsystem& notes, CurrentContact& current,
            DetailsPane& details, QObject* owner);

} // namespace MailAndLetters
