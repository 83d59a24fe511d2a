#include "correspondence/MailAndLetters.h"

#include "contacts/DetailsPane.h"
#include "correspondence/LetterCommands.h"
#include "correspondence/MailCommands.h"

namespace MailAndLetters {

void attach(MainForm& form, OutlookSession& session, NotesSubsystem& notes, CurrentContact& current,
            DetailsPane& details, QObject* owner)
{
    auto* letters = new LetterCommands(form, notes, current, owner);
    letters->commitDetails = [&details] { details.commitPendingEdit(); };
    letters->attach();
    auto* mail = new MailCommands(form, session, notes, current, owner);
    mail->attach();
    // Enter in the e-mail kind list writes to the address it shows.
    details.sendEmail = [mail] { mail->compose(); };
}

} // namespace MailAndLetters
