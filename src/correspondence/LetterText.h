#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The opening of a letter as the letter window writes it: the date, the
// return address, the block the letter goes to and the salutation, in one of
// three layouts. Lines are paragraphs of the letter's text ("\n" between).
namespace LetterText {

enum class Layout
{
    BusinessStyle1,
    BusinessStyle2,
    Personal
};

// The layouts as the format list names them, in Layout order.
QStringList layoutNames();

// The lines above the chosen address: the company (when includeCompany and
// not empty), the full name and the job title (each when asked for and not
// empty), each ended by a line break, then the address with none after it.
QString mailToBlock(const QString& company, const QString& fullName, const QString& jobTitle,
                    const QString& address, bool includeCompany, bool includeName,
                    bool includeTitle);

// The letter's opening. The salutation always uses the full name, even an
// empty one.
QString build(Layout layout, const QDate& date, const QString& returnAddress, const QString& mailTo,
              const QString& fullName);

// The title a letter kept as a note gets: with dated titles, the date prefix
// and "Letter Created"; otherwise "Letter Created On " and the long date.
QString noteTitle(const QDate& date, bool datePrefix);

// Stored multi-line texts may end lines with CR LF or CR; the letter's text
// wants line feeds only.
QString lineFeeds(QString text);

} // namespace LetterText
