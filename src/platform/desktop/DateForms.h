#pragma once

#include <QDate>
#include <QString>

// The named date forms of the user's locale.
namespace DateForms {

// The locale's short date with a four-digit year (12/13/2026 in the US).
QString shortDate(const QDate& date);

} // namespace DateForms
