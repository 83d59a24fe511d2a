#pragma once

#include <QDate>
#include <QString>
#include <vector>

class NotesFile;

// Made-up notes for demo contacts: several paragraphs of formatted text,
// some titles with the date prefix, created over the months before a day.
// The same seed gives the same notes.
namespace DemoNotes {

struct Owner
{
    QString contactKey;
    QString company;
    QString fileAs;
};

// Writes `count` notes spread over the owners (none when there are no
// owners); answers how many were written, or -1 when the file refused.
int fill(NotesFile& file, const std::vector<Owner>& owners, int count, quint64 seed,
         const QDate& today);

} // namespace DemoNotes
