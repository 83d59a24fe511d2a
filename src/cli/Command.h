#pragma once

#include "core/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class NotesFile;

enum class FolderKind;

namespace outlook {
class Folder;
class PimStore;
} // namespace outlook

namespace cli {

enum ExitCode : int
{
    Success = 0,
    Failure = 1, // the work could not be done, or found a fault
    Usage = 2    // the command line was wrong
};

// Text out, always UTF-8 whatever the locale, so that output can be compared
// and piped.
void print(const QString& text);
void complain(const QString& text); // standard error, prefixed with the tool's name
// A text on one line of tab-separated output: tab, line feed, carriage return
// and backslash written \t, \n, \r and \\.
QString escaped(const QString& text);
// The other way, so that printed values can be given back: \t, \n, \r and
// \\ read as tab, line feed, carriage return and backslash; any other
// backslash stays as it is.
QString unescaped(const QString& text);

// One warning line on standard error for each file of folder that its last
// reading skipped (unreadable or not well-formed), so that nothing is left
// out without a word; the listing itself goes on.
void warnSkipped(const outlook::Folder& folder);

// Says what was wrong with the command line, then the command's usage, on
// standard error; answers Usage.
int usageError(const char* command, const QString& problem, const QString& usage);

// Opens the notes file at path for a reading command: it must exist (opening
// would make a missing one) and its storage be sound (a damaged file could
// hand back garbled notes, or end a walk early without a word). False, after
// saying why on standard error.
bool openExistingNotes(const QString& path, NotesFile& notes);

// The store root a reading command works on: root when --store gave one,
// else the one the settings name (session/StoreRoot.h). False, after saying
// why on standard error (context first), when it is no folder.
bool readableStoreRoot(QString& root, const QString& context = QString());

// The folder of pim a kind's setting names (its proposed default when
// unset), or nullptr after saying why on standard error. With read, its
// items are read and the files it skipped are told as well.
outlook::Folder* settingFolder(outlook::PimStore& pim, FolderKind kind, bool read = false);

// Has the local zone read once for the whole run (see Clock).
inline void settleLocalZone()
{
    Clock::settleLocalZone();
}

// A pane's lines as a JSON array for scripts, in the pane's order: per
// line an object with "line" (as shown, not escaped) and "entryId" (the
// item's, to open it). List is a PairedList (calendar/PairedList.h).
template <typename List> QString jsonRows(const List& list)
{
    QJsonArray rows;
    for (const auto& row : list.rows())
        rows.append(QJsonObject{{QStringLiteral("line"), row.line},
                                {QStringLiteral("entryId"), list.entryIdOf(row.id)}});
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) +
           QLatin1Char('\n');
}

// One first word of the command line. Each command lives in its own file and
// is listed once in Commands.cpp.
struct Command
{
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
};

const std::vector<Command>& commands();

int calendarCommand(const QStringList& arguments);
int contactsCommand(const QStringList& arguments);
int demoCommand(const QStringList& arguments);
int itemsCommand(const QStringList& arguments);
int notesCommand(const QStringList& arguments);
int recordsCommand(const QStringList& arguments);
int setCommand(const QStringList& arguments);
int showCommand(const QStringList& arguments);
int tasksCommand(const QStringList& arguments);

} // namespace cli
