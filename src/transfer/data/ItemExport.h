#pragma once

#include <QList>
#include <QString>

namespace outlook {
class Folder;
}

namespace transfer {

// Writes the store's items into one standard file another program opens:
// every card of a folder into one .vcf, every event and task of some
// folders into one .ics. Each item goes as its own file holds it, lines
// another program wrote included; a calendar's time zones go once each.
// The file appears whole or not at all (written under another name, then
// renamed). Answers how many items were written, or -1 with the reason in
// error.
int exportContacts(outlook::Folder& folder, const QString& fileName, QString& error);
int exportCalendar(const QList<outlook::Folder*>& folders, const QString& fileName, QString& error);

} // namespace transfer
