/*
 * Gives the file name of each shipped item template, relative to the install or data folder, and
 * all() returns the five in one fixed order.
 */
#include "platform/outlook/Templates.h"

namespace outlook {

namespace Templates {

QString contact()
{
    return QStringLiteral("contact.oft");
}

QString activity()
{
    return QStringLiteral("Activity.oft");
}

QString appointment()
{
    return QStringLiteral("Appointment.oft");
}

QString inbox()
{
    return QStringLiteral("Inbox.oft");
}

QString noneMail()
{
    return QStringLiteral("eMail Templates/None.oft");
}

QStringList all()
{
    return {contact(), activity(), appointment(), inbox(), noneMail()};
}

} // namespace Templates

} // namespace outlook
