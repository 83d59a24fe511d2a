/*
 * Turns an item into the HTML that ItemPrinter lays out in a QTextDocument. fieldsOf picks
 * label/value pairs by the item's concrete type, with contactFields supplying the long contact
 * list. build then wraps the title, kind name, a table of the non-blank pairs and the body,
 * passing every piece of text through html() first. Labels and dates come from ItemLabels, so the
 * printout says what the windows say.
 */
#include "platform/outlook/windows/ItemDocument.h"

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QList>
#include <QPair>

namespace {

using Fields = QList<QPair<QString, QString>>;

// Escapes markup characters, then turns line breaks into <br/>. CRLF is folded first, so "a\r\nb"
// becomes "a<br/>b" rather than leaving a stray carriage return before the break.
QString html(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return escaped;
}

Fields contactFields(const outlook::ContactItem& contact)
{
    Fields fields{{QStringLiteral("Full Name"), contact.fullName()},
                  {QStringLiteral("Job Title"), contact.jobTitle()},
                  {QStringLiteral("Company"), contact.companyName()}};
    // One row per phone property, in telephoneOrder's order and under its readable label. Empty
    // numbers are dropped later by build.
    for (const QString& property : ItemLabels::telephoneOrder())
        fields.append({ItemLabels::telephone(property), contact.telephone(property)});
    // Rows are labelled "E-mail", "E-mail 2" and "E-mail 3" for addresses 1 to 3.
    for (int n = 1; n <= 3; ++n)
        fields.append({n == 1 ? QStringLiteral("E-mail") : QStringLiteral("E-mail %1").arg(n),
                       contact.emailAddress(n)});
    fields.append({QStringLiteral("Web Page"), contact.webPage()});
    const QString business = contact.businessAddress();
    const QString home = contact.homeAddress();
    const QString other = contact.otherAddress();
    fields.append({QStringLiteral("Business Address"), business});
    fields.append({QStringLiteral("Home Address"), home});
    fields.append({QStringLiteral("Other Address"), other});
    // The mailing address is usually one of the three; print it only when
    // it says something they do not.
    const QString mailing = contact.mailingAddress();
    // An empty mailing address that differs from the others still lands here, but build drops it
    // along with the other blank values.
    if (mailing != business && mailing != home && mailing != other)
        fields.append({QStringLiteral("Mailing Address"), mailing});
    return fields;
}

Fields fieldsOf(const outlook::Item& item)
{
    // The first matching cast wins. An item of none of these types yields no fields, so its
    // printout has only the title, kind and body.
    if (const auto* contact = dynamic_cast<const outlook::ContactItem*>(&item))
        return contactFields(*contact);
    if (const auto* task = dynamic_cast<const outlook::TaskItem*>(&item)) {
        const QDateTime due = task->dueDate();
        // A due date on the same day as TaskItem::noDate() prints as "None". Because that text is
        // not blank, the row stays in the table.
        return {{QStringLiteral("Due Date"), due.date() == outlook::TaskItem::noDate().date()
                                                 ? QStringLiteral("None")
                                                 : ItemLabels::date(due.date())},
                {QStringLiteral("Status"), ItemLabels::status(task->status())},
                {QStringLiteral("Importance"), ItemLabels::importance(task->importance())}};
    }
    if (const auto* appointment = dynamic_cast<const outlook::AppointmentItem*>(&item))
        return {{QStringLiteral("Start"), ItemLabels::dateTime(appointment->start())},
                {QStringLiteral("End"), ItemLabels::dateTime(appointment->end())},
                {QStringLiteral("Location"), appointment->location()}};
    if (const auto* entry = dynamic_cast<const outlook::JournalItem*>(&item))
        return {{QStringLiteral("Start"), ItemLabels::dateTime(entry->start())}};
    if (const auto* mail = dynamic_cast<const outlook::MailItem*>(&item))
        return {{QStringLiteral("From"), mail->senderName()},
                {QStringLiteral("Received"), ItemLabels::dateTime(mail->receivedTime())},
                {QStringLiteral("To"), mail->to()}};
    return {};
}

} // namespace

namespace ItemDocument {

QString build(const outlook::Item& item)
{
    QString out = QStringLiteral("<html><body>");
    out += QStringLiteral("<h2>%1</h2>").arg(html(ItemLabels::title(item)));
    out +=
        QStringLiteral("<p style=\"color:#555555\">%1</p>").arg(html(ItemLabels::kindName(item)));
    QString rows;
    // Values that are only whitespace get no row, so a contact with just a name and one phone
    // prints two rows rather than every possible field.
    for (const auto& [label, value] : fieldsOf(item))
        if (!value.trimmed().isEmpty())
            rows += QStringLiteral("<tr><td style=\"padding-right:16px\"><b>%1</b></td>"
                                   "<td>%2</td></tr>")
                        .arg(html(label), html(value));
    // With no rows at all, the table tags are left out entirely instead of printing an empty
    // table.
    if (!rows.isEmpty())
        out += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">") + rows +
               QStringLiteral("</table>");
    const QString body = item.body();
    // The body goes below a horizontal rule only when it holds more than whitespace.
    if (!body.trimmed().isEmpty())
        out += QStringLiteral("<hr/><p>%1</p>").arg(html(body));
    out += QStringLiteral("</body></html>");
    return out;
}

} // namespace ItemDocument
