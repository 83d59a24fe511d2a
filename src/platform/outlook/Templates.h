#pragma once

#include <QString>
#include <QStringList>

namespace outlook {

// The item templates the program ships, by the names under which they live
// in the install folder and, once copied, in the data folder. Each holds one
// item in the standard format of its kind (vCard, iCalendar, e-mail message).
namespace Templates {

QString contact();     // "contact.oft"
QString activity();    // "Activity.oft", a task
QString appointment(); // "Appointment.oft"
QString inbox();       // "Inbox.oft", a message
QString noneMail();    // "eMail Templates/None.oft", an empty message

// All five, in the order above.
QStringList all();

} // namespace Templates

} // namespace outlook
