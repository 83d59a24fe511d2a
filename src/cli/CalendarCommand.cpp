// kestrova-tool calendar: the lines the calendar pane shows for the
// program's calendar folder, for a date and horizon, or a contact's events.

#include "calendar/CalendarListing.h"
#include "calendar/ContactMatch.h"
#include "calendar/PlannerForms.h"
#include "cli/Command.h"
#include "cli/Listings.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"

#include <QLocale>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

namespace cli {

namespace {

namespace K = SettingKeys;

QString usage()
{
    // The help names today in the locale's short form, so it shows exactly the form --date accepts
    // besides YYYY-MM-DD.
    return QStringLiteral(
               "Usage: kestrova-tool calendar [--store DIR] [--date DATE] [--days N]\n"
               "                              [--contact TEXT] [--json] [--recheck]\n"
               "\n"
               "Print the lines the calendar pane shows for the program's calendar folder\n"
               "(the \"CalendarFolder\" setting), in the pane's order: the events starting\n"
               "on the date or within the horizon from it, each with its start time (12-hour\n"
               "clock) and subject, the start date in front when the horizon is more than a\n"
               "day. Inside a subject a tab, line feed, carriage return and backslash are\n"
               "written \\t, \\n, \\r and \\\\.\n"
               "\n"
               "  --store DIR     the store root (default: the program's)\n"
               "  --date DATE     the first day, in the locale's short date form, now %1,\n"
               "                  or as YYYY-MM-DD (default: today)\n"
               "  --days N        the horizon in days (default: the \"CalendarWindowDays\"\n"
               "                  setting, else 1); 0 lists nothing\n"
               "  --contact TEXT  instead, every event whose subject contains TEXT (letter\n"
               "                  case counts), whatever its date\n"
               "  --json          a JSON array instead, one object per line of the pane:\n"
               "                  \"line\" (not escaped) and \"entryId\" (the event's)\n"
               "  --recheck       look at the times of every file too, to see one written\n"
               "                  in place; otherwise a folder whose own time did not move\n"
               "                  is listed as the store index recorded it\n"
               "\n"
               "Nothing is changed. Exit status: 0 success, 1 the folder does not resolve,\n"
               "2 wrong usage.\n")
        .arg(DateForms::shortDate(Clock::today()));
}

int wrongUsage(const QString& problem)
{
    return usageError("calendar", problem, usage());
}

// A day as the listing reads it back: the locale's short form with the year
// in full, so that 2040-01-01 is not taken for 1940.
QString dayText(const QDate& day)
{
    const QLocale locale;
    // Every run of y in the locale's short format becomes yyyy, so a format such as d/M/yy turns
    // into d/M/yyyy; the static expression is built once.
    static const QRegularExpression years(QStringLiteral("y+"));
    return locale.toString(
        day, locale.dateFormat(QLocale::ShortFormat).replace(years, QStringLiteral("yyyy")));
}

} // namespace

int calendarCommand(const QStringList& arguments)
{
    // An empty root and an empty date mean the flag was not given; both are filled in after the
    // loop.
    QString root, contact, date;
    bool byContact = false;
    bool json = false;
    bool recheck = false;
    std::optional<int> days;
    // Flags are read left to right; a value flag takes the next argument, and a repeated flag
    // keeps its last value.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // --help answers at once with status 0, but only if no argument before it was already
        // wrong usage.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--json")) {
            json = true;
            continue;
        }
        if (argument == QLatin1String("--recheck")) {
            recheck = true;
            continue;
        }
        const bool takesValue =
            argument == QLatin1String("--store") || argument == QLatin1String("--date") ||
            argument == QLatin1String("--days") || argument == QLatin1String("--contact");
        if (!takesValue)
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        // The increment steps onto the value, so the loop then skips it; a value flag at the end
        // of the line is wrong usage.
        if (++i >= arguments.size())
            return wrongUsage(argument + QStringLiteral(" needs a value"));
        const QString& value = arguments.at(i);
        bool ok = true;
        if (argument == QLatin1String("--store")) {
            root = value;
        } else if (argument == QLatin1String("--date")) {
            // Scripts write the day the same way whatever the locale.
            const QDate iso = QDate::fromString(value, Qt::ISODate);
            // An ISO date is rewritten into the full-year locale form, so parseDate and then the
            // listing see one form; other text must parse as written, for example today's short
            // form from the help.
            const QString text = iso.isValid() ? dayText(iso) : value;
            if (!PlannerForms::parseDate(text).isValid())
                return wrongUsage(QStringLiteral("\"%1\" is no date; write it as %2 or %3")
                                      .arg(value, DateForms::shortDate(Clock::today()),
                                           Clock::today().toString(Qt::ISODate)));
            // The date is kept as text because the window and the listing take it in that form.
            date = text;
        } else if (argument == QLatin1String("--days")) {
            // toInt refuses fractions and words, so "1.5" or "two" stop with status 2.
            days = value.toInt(&ok);
            if (!ok)
                return wrongUsage(QStringLiteral("\"%1\" is no whole number of days").arg(value));
        } else {
            contact = value;
            byContact = true;
        }
    }
    // An empty --contact is refused before the store is opened.
    if (byContact && contact.isEmpty())
        return wrongUsage(QStringLiteral("--contact needs a text to look for"));
    // readableStoreRoot fills an empty root from the settings and reports its own problem on
    // standard error, hence the bare Failure.
    if (!readableStoreRoot(root))
        return Failure;
    const QString path =
        ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(FolderKind::Calendar),
                    OutlookSession::defaultPathOf(FolderKind::Calendar));
    // The setting is read only when --days was not given.
    if (!days)
        days = calendarWindowDays();
    // Today in the form a --date is read back in: with the year in full,
    // which two digits would not give after 2029.
    if (date.isEmpty())
        date = dayText(Clock::today());

    // The local zone is settled before any date is compared, once for the run.
    settleLocalZone();
    outlook::PimStore pim(root);
    // A listing is answered from the index while the folder's time stays.
    pim.useIndex(QString(),
                 recheck ? outlook::IndexCheck::EachFile : outlook::IndexCheck::FolderTime);
    PairedList list;
    try {
        outlook::Folder* folder = folderFromPath(pim, path);
        // A listing of some days looks only at what starts on them, and at
        // the series: from the store index, without reading every file.
        const auto window = CalendarListing::window(date, *days);
        // Contact matches ignore dates, so they need the whole folder; so does a date listing when
        // window gives no range.
        const outlook::Items items =
            byContact || !window ? folder->items()
                                 : folder->itemsStartingBetween(window->first, window->second);
        // Skipped files are warned about on standard error before any output, whichever set of
        // items was read.
        warnSkipped(*folder);
        list = byContact ? ContactMatch::eventsOf(items, contact)
                         : CalendarListing::fill(items, date, *days);
    } catch (const outlook::OutlookError& error) {
        // A folder that does not resolve or cannot be read gives one message with its path and
        // exit status 1; standard output stays empty.
        complain(QStringLiteral("\"%1\": %2").arg(path, error.message()));
        return Failure;
    }
    // JSON replaces the tab-separated lines rather than adding to them; both ways end with status
    // 0, even when no line matched.
    if (json) {
        print(jsonRows(list));
        return Success;
    }
    printCalendar(list);
    return Success;
}

} // namespace cli
