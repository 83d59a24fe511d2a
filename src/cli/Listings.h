#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class PairedList;

namespace cli {

// Prints the calendar and task panes' lines as the calendar and tasks
// commands do: one a line, the subjects escaped (see escaped()).
void printCalendar(const PairedList& list);
void printTasks(const PairedList& list);

// The horizons the settings give the listings: "CalendarWindowDays" (a whole
// number, else 1) and "TaskWindowDays" (else 5).
int calendarWindowDays();
double taskWindowDays();

// The same listings answered from the store index alone, without reading a
// file or opening the store: for a folder (its path from the store root,
// "Personal Folders/Calendar") whose own time has not moved since the index
// recorded it whole, and no file of which was skipped. Nothing when they
// cannot be answered so; the commands then answer in full.
namespace quick {

// The calendar pane's lines for the days days from first.
std::optional<PairedList> calendar(const QString& root, const QString& folderPath,
                                   const QDate& first, int days);
// The task pane's lines for a status code (TaskStatus) and horizon.
std::optional<PairedList> tasks(const QString& root, const QString& folderPath, int code,
                                const QDateTime& now, double days);

} // namespace quick

} // namespace cli
