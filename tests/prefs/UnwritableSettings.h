#pragma once

#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QString>

// While it lives, the settings file cannot be written: a folder stands in
// its place (which stops root as well as anyone else).
struct UnwritableSettings
{
    UnwritableSettings()
    {
        QFile::rename(SettingsFilePath(), kept);
        QDir().mkpath(SettingsFilePath());
    }
    ~UnwritableSettings()
    {
        QDir(SettingsFilePath()).removeRecursively();
        QFile::rename(kept, SettingsFilePath());
    }
    const QString kept = SettingsFilePath() + ".kept";
};
