/*
 * Builds the text typed by the notes' stamp command in one of twelve forms. stamp maps an index to
 * a date form and, for the first nine indexes, a time form joined by " @ ". forms lists all twelve
 * in index order, and text wraps one stamp with a prefix. textFromSettings reads the stored prefix
 * and format, turns the format into an index through indexFromSetting and passes it to text. An
 * unreadable format gives index -1, which leaves the stamp part empty but keeps the prefix, " ...
 * " and the trailing space.
 */
#include "editor/TimeStamp.h"

#include "core/DateForms.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"

#include <cmath>

QString TimeStamp::stamp(const QDateTime& moment, int index)
{
    // Any index outside 0-11, such as the -1 from indexFromSetting, returns an empty string before
    // either switch runs.
    if (index < 0 || index >= FormCount)
        return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Rows of three: long, medium and short date; within a row the long,
    // medium and short time. The last three are the dates alone.
    QString datePart;
    // Example: index 7 gives 7/3 = 2, the short date, and 7%3 = 1, the medium time. Index 10 gives
    // 10-9 = 1, the medium date alone.
    switch (index < 9 ? index / 3 : index - 9) {
    case 0:
        datePart = DateForms::longDate(date);
        break;
    case 1:
        datePart = DateForms::mediumDate(date);
        break;
    default:
        datePart = DateForms::shortDate(date);
        break;
    }
    if (index >= 9)
        return datePart;
    QString timePart;
    switch (index % 3) {
    case 0:
        timePart = DateForms::longTime(time);
        break;
    case 1:
        timePart = DateForms::mediumTime(time);
        break;
    default:
        timePart = DateForms::shortTime(time);
        break;
    }
    return datePart + QStringLiteral(" @ ") + timePart;
}

QStringList TimeStamp::forms(const QDateTime& moment)
{
    QStringList result;
    for (int index = 0; index < FormCount; ++index)
        result << stamp(moment, index);
    return result;
}

QString TimeStamp::text(const QString& prefix, const QDateTime& moment, int index)
{
    return prefix + QStringLiteral(" ... ") + stamp(moment, index) + QLatin1Char(' ');
}

int TimeStamp::indexFromSetting(const QString& setting)
{
    // Read as a number the way a typed value is read; "2.5" names no form.
    const double value = SettingValues::leadingNumber(setting);
    // A value below zero, of 12 or more, or with a fraction yields -1, and stamp turns that into
    // an empty string.
    if (value < 0 || value >= FormCount || std::floor(value) != value)
        return -1;
    return int(value);
}

QString TimeStamp::textFromSettings(const QDateTime& moment)
{
    namespace K = SettingKeys;
    const QString prefix = ReadSetting(K::App::Main, K::Section::Main, K::TimeStampPrefix);
    // With no stored format the default "0" picks index 0, the long date with the long time.
    const QString format =
        ReadSetting(K::App::Main, K::Section::Main, K::TimeStampFormat, QStringLiteral("0"));
    return text(prefix, moment, indexFromSetting(format));
}
