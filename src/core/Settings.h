#pragma once

#include <QString>

// The per-user settings store: text values addressed by application, section
// and key. A backslash in the application name makes a child node
// ("Kestrova\Zorbel!" lives inside "Kestrova"). Values come back exactly as
// written; an absent key yields the caller's default.
QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue = QString());

// For the few readers whose default is a truth value: absent gives the
// default, present gives true only for the exact text "True".
bool ReadSettingFlag(const QString& application, const QString& section, const QString& key,
                     bool defaultValue);

// Stores the text whole. Answers false when the store could not be written
// (for example a full disk or a read-only configuration folder).
bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);

// Where the store keeps its file; for the README, the tools and tests.
QString SettingsFilePath(const QString& application = QStringLiteral("Kestrova"));
