#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The date and time stamp that the notes' "Date & Time Stamp" command types:
// one of twelve forms built from the locale's named date and time forms,
// chosen by the "Time Stamp Format" setting and led by "Time Stamp Prefix".
class TimeStamp
{
public:
    static constexpr int FormCount = 12;

    // The stamp of a moment in the form of an index (0-11); empty for any
    // other index.
    static QString stamp(const QDateTime& moment, int index);

    // All twelve forms of a moment, in index order (the preferences list).
    static QStringList forms(const QDateTime& moment);

    // What is typed into the note: the prefix, " ... ", the stamp and a space.
    static QString text(const QString& prefix, const QDateTime& moment, int index);

    // The index a stored "Time Stamp Format" text names; -1 when it names
    // none of the forms (not a whole number from 0 to 11).
    static int indexFromSetting(const QString& setting);

    // The text for a moment from the stored prefix and format.
    static QString textFromSettings(const QDateTime& moment);
};
