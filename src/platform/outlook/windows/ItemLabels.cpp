/*
 * Maps object-model values to the words that windows and printouts show. It turns phone property
 * names into short labels in a fixed display order, and task status and importance numbers into
 * names. It formats dates in the locale's short form with a four-digit year, and names an item by
 * its title and kind. The lookup tables are function-local statics, built once on the first call
 * and handed out by reference afterwards.
 */
#include "platform/outlook/windows/ItemLabels.h"

#include "platform/outlook/ContactItem.h"

#include <QHash>
#include <QLocale>

namespace ItemLabels {

QString telephone(const QString& property)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("AssistantTelephoneNumber"), QStringLiteral("Assistant")},
        {QStringLiteral("BusinessFaxNumber"), QStringLiteral("Business Fax")},
        {QStringLiteral("BusinessTelephoneNumber"), QStringLiteral("Business")},
        {QStringLiteral("Business2TelephoneNumber"), QStringLiteral("Business 2")},
        {QStringLiteral("CallbackTelephoneNumber"), QStringLiteral("Callback")},
        {QStringLiteral("CarTelephoneNumber"), QStringLiteral("Car")},
        {QStringLiteral("CompanyMainTelephoneNumber"), QStringLiteral("Company Main")},
        {QStringLiteral("HomeFaxNumber"), QStringLiteral("Home Fax")},
        {QStringLiteral("HomeTelephoneNumber"), QStringLiteral("Home")},
        {QStringLiteral("Home2TelephoneNumber"), QStringLiteral("Home 2")},
        {QStringLiteral("MobileTelephoneNumber"), QStringLiteral("Mobile")},
        {QStringLiteral("OtherFaxNumber"), QStringLiteral("Other Fax")},
        {QStringLiteral("OtherTelephoneNumber"), QStringLiteral("Other")},
        {QStringLiteral("PagerNumber"), QStringLiteral("Pager")},
        {QStringLiteral("PrimaryTelephoneNumber"), QStringLiteral("Primary")},
        {QStringLiteral("RadioTelephoneNumber"), QStringLiteral("Radio")},
        {QStringLiteral("TTYTDDTelephoneNumber"), QStringLiteral("TTY/TDD")},
    };
    // An unknown property name is returned unchanged, so an unlisted property shows its raw name
    // instead of nothing.
    return labels.value(property, property);
}

const QStringList& telephoneOrder()
{
    // This order decides the order of the phone rows in a contact's printout.
    static const QStringList order{
        QStringLiteral("BusinessTelephoneNumber"),
        QStringLiteral("Business2TelephoneNumber"),
        QStringLiteral("BusinessFaxNumber"),
        QStringLiteral("CompanyMainTelephoneNumber"),
        QStringLiteral("AssistantTelephoneNumber"),
        QStringLiteral("CallbackTelephoneNumber"),
        QStringLiteral("PrimaryTelephoneNumber"),
        QStringLiteral("OtherTelephoneNumber"),
        QStringLiteral("OtherFaxNumber"),
        QStringLiteral("HomeTelephoneNumber"),
        QStringLiteral("Home2TelephoneNumber"),
        QStringLiteral("HomeFaxNumber"),
        QStringLiteral("MobileTelephoneNumber"),
        QStringLiteral("CarTelephoneNumber"),
        QStringLiteral("PagerNumber"),
        QStringLiteral("RadioTelephoneNumber"),
        QStringLiteral("TTYTDDTelephoneNumber"),
    };
    return order;
}

const QStringList& statuses()
{
    // Indexed by task status number: 0 is "Not Started" and 4 is "Deferred".
    static const QStringList names{
        QStringLiteral("Not Started"), QStringLiteral("In Progress"), QStringLiteral("Complete"),
        QStringLiteral("Waiting on someone else"), QStringLiteral("Deferred")};
    return names;
}

const QStringList& importances()
{
    // Indexed by importance number: 0 is Low, 1 is Normal, 2 is High.
    static const QStringList names{QStringLiteral("Low"), QStringLiteral("Normal"),
                                   QStringLiteral("High")};
    return names;
}

QString status(int status)
{
    // QList::value gives an empty string for an index outside the list, so a status of 7 or -1
    // shows a blank label rather than reading out of range.
    return statuses().value(status);
}

QString importance(int importance)
{
    return importances().value(importance);
}

QString dateFormat()
{
    // Example: the short format "M/d/yy" contains no "yyyy", so it becomes "M/d/yyyy". A format
    // such as "dd.MM.yyyy" is left as it is.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year cannot be typed back unambiguously.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString dateTimeFormat()
{
    // The date and time are joined by one space, e.g. "M/d/yyyy h:mm AP" when the locale's short
    // time format is "h:mm AP".
    return dateFormat() + QLatin1Char(' ') + QLocale().timeFormat(QLocale::ShortFormat);
}

QString date(const QDate& date)
{
    // An invalid date gives an empty string, which ItemDocument treats as no value and skips.
    return date.isValid() ? QLocale().toString(date, dateFormat()) : QString();
}

QString dateTime(const QDateTime& time)
{
    // Same rule as date(): an invalid time yields an empty string, so the row disappears from
    // printouts.
    return time.isValid() ? QLocale().toString(time, dateTimeFormat()) : QString();
}

QString title(const outlook::Item& item)
{
    QString text;
    // Only contacts have FileAs. A contact with an empty FileAs falls back to its subject, like
    // any other item.
    if (const auto* contact = dynamic_cast<const outlook::ContactItem*>(&item))
        text = contact->fileAs();
    if (text.isEmpty())
        text = item.subject();
    return text.isEmpty() ? QStringLiteral("Untitled") : text;
}

QString kindName(const outlook::Item& item)
{
    switch (item.kind()) {
    case outlook::ItemKind::Contact:
        return QStringLiteral("Contact");
    case outlook::ItemKind::Task:
        return QStringLiteral("Task");
    case outlook::ItemKind::Appointment:
        return QStringLiteral("Appointment");
    case outlook::ItemKind::Journal:
        return QStringLiteral("Journal Entry");
    case outlook::ItemKind::Mail:
        return QStringLiteral("Message");
    }
    // Reached only when kind() holds a value outside the five cases, since the switch has no
    // default.
    return QStringLiteral("Item");
}

} // namespace ItemLabels
