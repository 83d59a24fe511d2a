/*
 * Reads and writes the tracker's stored values, all under the tracker application's main section,
 * and maps TrackerPrefs' four behaviour flags to and from "Yes"/"No" texts.
 */
#include "tracker/TrackerSettings.h"

#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"

namespace K = SettingKeys;

namespace TrackerSettings {

QString read(const char* key, const QString& defaultValue)
{
    return ReadSetting(K::App::Tracker, K::Section::Main, key, defaultValue);
}

bool write(const char* key, const QString& value)
{
    return WriteSetting(K::App::Tracker, K::Section::Main, key, value);
}

bool sortDescending()
{
    // The comparison is exact, so a missing key, "A" or a lowercase "d" all read as ascending.
    return read(K::SortDirection, QStringLiteral("A")) == QLatin1String("D");
}

void setSortDescending(bool descending)
{
    write(K::SortDirection, descending ? QStringLiteral("D") : QStringLiteral("A"));
}

int screenWidth()
{
    bool ok = false;
    const int twips = read(K::ScreenWidth, QStringLiteral("0")).trimmed().toInt(&ok);
    // A non-number, zero or a negative value gives 0, the same as nothing saved; " 12000 " reads
    // as 12000.
    return ok && twips > 0 ? twips : 0;
}

void setScreenWidth(int twips)
{
    write(K::ScreenWidth, QString::number(twips));
}

} // namespace TrackerSettings

TrackerPrefs TrackerPrefs::read()
{
    const auto flag = [](const char* key, bool yes) {
        return SettingValues::isYes(
            TrackerSettings::read(key, yes ? QStringLiteral("Yes") : QStringLiteral("No")));
    };
    TrackerPrefs prefs;
    // Only print-subtotals defaults to on when its key is missing.
    prefs.printSubTotals = flag(K::PrintSubTotals, true);
    prefs.newTransAuto = flag(K::NewTransAuto, false);
    prefs.remainTrans = flag(K::RemainTrans, false);
    prefs.allOpportunitiesAuto = flag(K::AllOpportunitiesAuto, false);
    return prefs;
}

bool TrackerPrefs::write() const
{
    bool ok = TrackerSettings::write(K::PrintSubTotals, SettingValues::yesNo(printSubTotals));
    // Each write runs before `&& ok`, so one failed write does not skip the later keys; the result
    // is false if any of them failed.
    ok = TrackerSettings::write(K::NewTransAuto, SettingValues::yesNo(newTransAuto)) && ok;
    ok = TrackerSettings::write(K::RemainTrans, SettingValues::yesNo(remainTrans)) && ok;
    ok = TrackerSettings::write(K::AllOpportunitiesAuto,
                                SettingValues::yesNo(allOpportunitiesAuto)) &&
         ok;
    return ok;
}
