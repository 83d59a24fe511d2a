#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Folder;
class PimStore;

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

// The PIM store root the program uses: its "Store Root" setting, else the
// default. Empty when the setting is there but empty; the commands refuse
// that rather than take the current folder for the store root.
QString configuredStoreRoot();
QString emptyStoreRootSetting(); // the message for that case
// Says what was wrong with the command line, then the command's usage, on
// standard error; answers Usage.
int usageError(const char* command, const QString& problem, const QString& usage);

// A folder from its path, as the program's folder settings name it: the part
// before the first "/" names the store, each further part a folder inside the
// one before. Throws OutlookError when it does not resolve.
Folder* resolveFolder(PimStore& pim, const QString& path);

// The store root to read: `root` when given, else the configured one. False,
// after saying why, when there is none or it is no folder.
bool existingStoreRoot(QString& root);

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
int tasksCommand(const QStringList& arguments);

} // namespace cli
