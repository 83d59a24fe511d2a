#pragma once

#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <QString>

// Names and addresses that the program shows about itself.
namespace AppInfo {
inline QString programTitle()
{
    return QStringLiteral("Kestrova v1.8");
}
inline QString applicationName()
{
    return QStringLiteral("Kestrova");
}
inline QString makerName()
{
    return QStringLiteral("Kestrova Software");
}
// Where people report a problem (an e-mail address), set by whoever installs
// the program. Empty by default: the program has no address of its own to
// offer, and shows none rather than a made-up one.
inline QString supportContact()
{
    namespace K = SettingKeys;
    return ReadSetting(QString::fromLatin1(K::App::Main), QString::fromLatin1(K::Section::Main),
                       QString::fromLatin1(K::SupportContact), QString())
        .trimmed();
}
// The sentence that asks to report a problem, led by two spaces to follow
// the message it completes; empty when there is no support contact.
inline QString reportRequest()
{
    const QString contact = supportContact();
    if (contact.isEmpty())
        return {};
    return QStringLiteral("  Please send an eMail about this to   ") + contact +
           QStringLiteral("    ... Thanks!");
}
} // namespace AppInfo
