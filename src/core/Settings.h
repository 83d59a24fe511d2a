#pragma once

#include <QString>

// An application, section or key name: the program writes its names as
// plain ASCII constants (SettingKeys), other callers pass texts.
class SettingName
{
public:
    SettingName(const char* latin1) : m_text(QString::fromLatin1(latin1)) {}
    SettingName(QLatin1String latin1) : m_text(latin1) {}
    SettingName(const QString& text) : m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The per-user settings store: text values addressed by application, section
// and key. A backslash in the application name makes a child node
// ("Kestrova\Zorbel!" lives inside "Kestrova"). Values come back exactly as
// written; an absent key yields the caller's default.
QString ReadSetting(const SettingName& application, const SettingName& section,
                    const SettingName& key, const QString& defaultValue = QString());

// For the few readers whose default is a truth value: absent gives the
// default, present gives SettingValues::isTrue of the text ("True", "true",
// "1" are true).
bool ReadSettingFlag(const SettingName& application, const SettingName& section,
                     const SettingName& key, bool defaultValue);

// Stores the text whole. Answers false when the store could not be written
// (for example a full disk or a read-only configuration folder).
bool WriteSetting(const SettingName& application, const SettingName& section,
                  const SettingName& key, const QString& value);

// Where the store keeps its file; for the README, the tools and tests.
QString SettingsFilePath(const QString& application = QStringLiteral("Kestrova"));
