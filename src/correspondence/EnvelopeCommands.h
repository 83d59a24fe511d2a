#pragma once

#include "correspondence/EnvelopeAddress.h"

class CurrentContact;
class MainForm;
class QObject;

// The main window's way to the envelope window.
namespace EnvelopeCommands {

// Connects "Print An En&velope for Selected Contact" and tool button 39:
// pending note edits are saved, then the envelope window opens for the
// selected contact; without one nothing happens.
void attach(MainForm& form, CurrentContact& current, QObject* context);

// Opens the envelope window for the selected contact, on the address the
// main window shows; false when no contact is selected.
bool openEnvelope(MainForm& form, const CurrentContact& current);

// The address kind of the main window's B, H and O options (Business when
// none is chosen, as then the contact has no address at all).
EnvelopeAddress::Kind shownKind(MainForm& form);

} // namespace EnvelopeCommands
