#pragma once

#include <QString>

// The tracker's behaviour preferences, as the tracker window keeps them in
// memory: read when the window loads and when the preferences open, replaced
// when the preferences are applied.
struct TrackerPrefs
{
    bool printSubTotals = true;
    bool newTransAuto = false;
    bool remainTrans = false;
    bool allOpportunitiesAuto = false;

    static TrackerPrefs read();
    // Each value as "Yes" or "No"; false when the store could not be written.
    bool write() const;
};

namespace TrackerSettings {

QString read(const char* key, const QString& defaultValue);
bool write(const char* key, const QString& value);

// "A" or "D"; anything but "D" reads as ascending.
bool sortDescending();
void setSortDescending(bool descending);

// The window's saved width in twips; 0 when none was saved.
int screenWidth();
void setScreenWidth(int twips);

} // namespace TrackerSettings
