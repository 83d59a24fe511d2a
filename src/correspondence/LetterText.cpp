/*
 * Text helpers for the letter window, with no widgets involved. mailToBlock stacks optional
 * company, name and title lines over an address. build joins the date, return address, that block
 * and a salutation with a fixed run of line feeds for each layout. lineFeeds turns CR LF and lone
 * CR into LF so stored texts match.
 */
#include "correspondence/LetterText.h"

#include "core/DateForms.h"
#include "notes/NoteRecord.h"

namespace LetterText {

namespace {

const QString Break = QStringLiteral("\n");

QString breaks(int count)
{
    return Break.repeated(count);
}

} // namespace

QStringList layoutNames()
{
    return {QStringLiteral("Business Letter Style 1"), QStringLiteral("Business Letter Style 2"),
            QStringLiteral("Personal Letter")};
}

QString lineFeeds(QString text)
{
    // CR LF is replaced before lone CR; in the other order each CR LF would become two breaks.
    text.replace(QStringLiteral("\r\n"), Break);
    text.replace(QLatin1Char('\r'), Break);
    return text;
}

QString mailToBlock(const QString& company, const QString& fullName, const QString& jobTitle,
                    const QString& address, bool includeCompany, bool includeName,
                    bool includeTitle)
{
    QString block;
    if (includeCompany && !company.isEmpty())
        block += company + Break;
    if (includeName && !fullName.isEmpty())
        block += fullName + Break;
    if (includeTitle && !jobTitle.isEmpty())
        block += jobTitle + Break;
    return lineFeeds(block + address);
}

QString build(Layout layout, const QDate& date, const QString& returnAddress, const QString& mailTo,
              const QString& fullName)
{
    const QString day = DateForms::longDate(date);
    const QString salutation = QStringLiteral("Dear ") + fullName + QLatin1Char(',');
    switch (layout) {
    case Layout::BusinessStyle1:
        // Three breaks leave two blank lines after the date, two leave one blank line, and the
        // text ends on an empty line after the salutation.
        return day + breaks(3) + mailTo + breaks(2) + salutation + breaks(2);
    case Layout::BusinessStyle2:
        return lineFeeds(returnAddress) + breaks(3) + day + breaks(3) + mailTo + breaks(2) +
               salutation + breaks(2);
    case Layout::Personal:
        // Personal uses only the date; the return address, mail-to block and name are not used.
        return day + breaks(2);
    }
    // Reached only for a value outside the three layouts, which gets an empty opening.
    return {};
}

QString noteTitle(const QDate& date, bool datePrefix)
{
    if (datePrefix)
        return NoteTitle::datePrefix(date) + QStringLiteral("Letter Created");
    return QStringLiteral("Letter Created On ") + DateForms::longDate(date);
}

} // namespace LetterText
