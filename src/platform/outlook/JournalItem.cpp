/*
 * Sets a journal entry's start through its DTSTART property, in the form recorded for it.
 */
#include "platform/outlook/JournalItem.h"

namespace outlook {

void JournalItem::setStart(const QDateTime& start)
{
    if (start == m_start)
        return;
    MomentForm form = formOf(QStringLiteral("DTSTART")).value_or(MomentForm{});
    // A date-only form would drop a time other than local midnight, so it becomes timed.
    if (form.kind == MomentForm::Date && start.toLocalTime().time() != QTime(0, 0))
        form = timed(form);
    setMoment(QStringLiteral("DTSTART"), start, form);
}

} // namespace outlook
