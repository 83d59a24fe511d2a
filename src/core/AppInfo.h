#pragma once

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
inline QString makerWebAddress()
{
    return QStringLiteral("https://kestrova.example.org");
}
inline QString salesEmailAddress()
{
    return QStringLiteral("sales@kestrova.example.org");
}
inline QString supportEmailAddress()
{
    return QStringLiteral("support@kestrova.example.org");
}
} // namespace AppInfo
