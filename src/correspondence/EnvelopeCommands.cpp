/*
 * Wires the main window's envelope menu item and tool button to the envelope window. Both paths
 * end in openEnvelope. That function does nothing without a selected contact, and otherwise runs
 * the window modally on the address kind that shownKind reads from the main window.
 */
#include "correspondence/EnvelopeCommands.h"

#include "contacts/CurrentContact.h"
#include "core/ToolButtons.h"
#include "correspondence/EnvelopeWindow.h"
#include "frame/MainForm.h"

#include <QApplication>
#include <QRadioButton>

namespace EnvelopeCommands {

void attach(MainForm& form, CurrentContact& current, QObject* context)
{
    // The lambdas keep raw pointers, so the form and the contact must live as long as the
    // connections do.
    MainForm* window = &form;
    CurrentContact* contact = &current;
    form.menus().connectItem(MenuItem::ContactsEnvelope, context, [window, contact] {
        // The menu path must save pending note edits itself before the window reads the contact.
        callHook(window->hooks().checkEdits);
        openEnvelope(*window, *contact);
    });
    // The button's dispatch has saved the note already.
    form.setToolCommand(Tool::Envelope, [window, contact] { openEnvelope(*window, *contact); });
}

bool openEnvelope(MainForm& form, const CurrentContact& current)
{
    if (!current.isSet())
        return false;
    // The hourglass while the window gathers the contact and the settings.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPrintEnv window(current, shownKind(form), &form);
    // The cursor is restored before exec, so the modal window shows the normal pointer.
    QApplication::restoreOverrideCursor();
    window.exec();
    return true;
}

EnvelopeAddress::Kind shownKind(MainForm& form)
{
    const MainFormControls& c = form.controls();
    // Home is checked first, then Other; when neither option is checked the result is Business.
    if (c.optHA->isChecked())
        return EnvelopeAddress::Kind::Home;
    if (c.optOA->isChecked())
        return EnvelopeAddress::Kind::Other;
    return EnvelopeAddress::Kind::Business;
}

} // namespace EnvelopeCommands
