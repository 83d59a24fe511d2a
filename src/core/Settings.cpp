/*
 * Maps an application name and a section onto an INI file in the per-user scope under the
 * organisation "Kestrova", plus a group inside that file. addressOf works out the file and group,
 * and open returns a new QSettings already inside that group. Each public function opens its own
 * QSettings for a single call. WriteSetting syncs before it returns, so a later read in a new
 * QSettings sees the value.
 */
#include "core/Settings.h"

#include "core/SettingValues.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

Q_LOGGING_CATEGORY(lcSettings, "kestrova.settings")

namespace {

// "Kestrova\Zorbel!" + "Main" -> file "Kestrova", group "Zorbel!/Main".
struct Address
{
    QString file;
    QString group;
};

// The first backslash-separated node names the file. The remaining nodes plus the section form the
// group path. An empty application, or one made only of backslashes, falls back to file
// "Kestrova": "" with "Notes" gives file "Kestrova" and group "Notes".
Address addressOf(const QString& application, const QString& section)
{
    QStringList nodes = application.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (nodes.isEmpty())
        nodes << QStringLiteral("Kestrova");
    const QString file = nodes.takeFirst();
    nodes << section;
    return {file, nodes.join(QLatin1Char('/'))};
}

std::unique_ptr<QSettings> open(const Address& address)
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Kestrova"), address.file);
    // The group stays open for the object's whole life, so every key passed to value and setValue
    // is taken relative to the section.
    settings->beginGroup(address.group);
    return settings;
}

} // namespace

QString ReadSetting(const SettingName& application, const SettingName& section,
                    const SettingName& key, const QString& defaultValue)
{
    const auto settings = open(addressOf(application.text(), section.text()));
    const QVariant value = settings->value(key.text());
    if (!value.isValid())
        return defaultValue;
    // Texts with commas come back as lists from the INI reader; join them
    // again so that every value returns exactly as it was written.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool ReadSettingFlag(const SettingName& application, const SettingName& section,
                     const SettingName& key, bool defaultValue)
{
    const auto settings = open(addressOf(application.text(), section.text()));
    const QVariant value = settings->value(key.text());
    if (!value.isValid())
        return defaultValue;
    // A key that is present but empty is read as false, not as the default.
    return SettingValues::isTrue(value.toString());
}

bool WriteSetting(const SettingName& application, const SettingName& section,
                  const SettingName& key, const QString& value)
{
    const auto settings = open(addressOf(application.text(), section.text()));
    settings->setValue(key.text(), value);
    // sync is called before the status check, so a failed write is reported by this call.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcSettings) << "could not write setting" << application.text() << section.text()
                              << key.text() << "to" << settings->fileName();
        return false;
    }
    return true;
}

QString SettingsFilePath(const QString& application)
{
    // "Main" serves only to open the store; the file name depends on the application, not on the
    // section.
    return open(addressOf(application, QStringLiteral("Main")))->fileName();
}
