#include "DateForms.h"

#include <QLocale>

namespace DateForms {

QString shortDate(const QDate& date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Some locales' short form has a two-digit year; dates typed back in
    // must not become ambiguous, so the year always shows in full.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

} // namespace DateForms
