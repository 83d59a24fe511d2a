/*
 * Maps an RRULE value onto combo boxes, spin boxes and day check boxes, and maps them back.
 * setRule first resets each control to a default taken from the series start. It then applies each
 * NAME=VALUE part, marking the rule custom when a part or value cannot be shown. It also fills the
 * left-out list and snapshots choices() into m_loaded. ruleChanged compares a fresh snapshot with
 * that one, and rule() rebuilds the text from the controls. While setRule writes the controls,
 * m_filling keeps changed from being emitted. Put Back moves a left-out date into m_restored.
 */
#include "platform/outlook/windows/RecurrenceBox.h"

#include "core/Clock.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// The order is Monday first, so QDate::dayOfWeek() minus one indexes both this table and m_days.
const char* const dayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// The parts of a rule this box shows; any other part makes it one the box
// keeps as written until the person changes it.
const QStringList shownParts{QStringLiteral("FREQ"),  QStringLiteral("INTERVAL"),
                             QStringLiteral("BYDAY"), QStringLiteral("BYMONTHDAY"),
                             QStringLiteral("UNTIL"), QStringLiteral("COUNT"),
                             QStringLiteral("WKST"),  QStringLiteral("BYMONTH")};

// The match ignores case. Anything that is not a bare two-letter code, such as "2TU" or "XX",
// gives -1.
int dayIndex(const QString& code)
{
    for (int i = 0; i < 7; ++i)
        if (code.compare(QLatin1String(dayCodes[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

RecurrenceBox::RecurrenceBox(QWidget* parent) : QGroupBox(tr("Recurrence"), parent)
{
    m_frequency = new QComboBox;
    m_frequency->setObjectName(QStringLiteral("RecurrenceFrequency"));
    m_frequency->addItems(
        {tr("Does not repeat"), tr("Daily"), tr("Weekly"), tr("Monthly"), tr("Yearly")});
    m_interval = new QSpinBox;
    m_interval->setObjectName(QStringLiteral("RecurrenceInterval"));
    // The interval ranges from 1 to 999. rule() writes INTERVAL only when it is above 1.
    m_interval->setRange(1, 999);
    auto* days = new QHBoxLayout;
    // The days have no keys of their own: Tab and Space reach them.
    const QStringList names{tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"),
                            tr("Fri"), tr("Sat"), tr("Sun")};
    for (int i = 0; i < 7; ++i) {
        auto* day = new QCheckBox(names.at(i));
        // This gives the names RecurrenceMO through RecurrenceSU, in the same order as dayCodes.
        day->setObjectName(QStringLiteral("Recurrence") + QLatin1String(dayCodes[i]));
        m_days.append(day);
        days->addWidget(day);
    }
    days->addStretch();
    m_monthly = new QComboBox;
    m_monthly->setObjectName(QStringLiteral("RecurrenceMonthly"));
    m_monthly->addItems({tr("On the same date"), tr("On the same weekday")});
    m_ending = new QComboBox;
    m_ending->setObjectName(QStringLiteral("RecurrenceEnd"));
    m_ending->addItems({tr("Forever"), tr("Until"), tr("Number of times")});
    m_until = new QDateEdit;
    m_until->setObjectName(QStringLiteral("RecurrenceUntil"));
    m_until->setCalendarPopup(true);
    m_until->setDisplayFormat(ItemLabels::dateFormat());
    m_count = new QSpinBox;
    m_count->setObjectName(QStringLiteral("RecurrenceCount"));
    m_count->setRange(1, 9999);
    m_custom = new QLabel(tr("The rule another program wrote is kept until you change it."));
    m_custom->setObjectName(QStringLiteral("RecurrenceCustom"));
    m_custom->setWordWrap(true);
    m_custom->hide();
    m_exceptions = new QListWidget;
    m_exceptions->setObjectName(QStringLiteral("RecurrenceExceptions"));
    m_exceptions->setMaximumHeight(80);
    m_remove = new QPushButton(tr("Put &Back"));
    m_remove->setObjectName(QStringLiteral("RemoveException"));

    auto* ending = new QHBoxLayout;
    ending->addWidget(m_ending);
    ending->addWidget(m_until);
    ending->addWidget(m_count);
    ending->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("Re&peats:"), m_frequency);
    form->addRow(tr("E&very:"), m_interval);
    auto* daysLabel = new QLabel(tr("On days:"));
    form->addRow(daysLabel, days);
    form->addRow(tr("&Monthly:"), m_monthly);
    auto* endLabel = new QLabel(tr("End&s:"));
    endLabel->setBuddy(m_ending);
    form->addRow(endLabel, ending);
    auto* exceptions = new QHBoxLayout;
    exceptions->addWidget(m_exceptions, 1);
    exceptions->addWidget(m_remove, 0, Qt::AlignTop);
    auto* exceptionsLabel = new QLabel(tr("Le&ft out:"));
    exceptionsLabel->setBuddy(m_exceptions);
    form->addRow(exceptionsLabel, exceptions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_custom);

    // Every edit refreshes which controls are enabled. changed is emitted only outside setRule.
    const auto touched = [this] {
        updateEnabled();
        if (!m_filling)
            emit changed();
    };
    connect(m_frequency, qOverload<int>(&QComboBox::currentIndexChanged), this, touched);
    connect(m_interval, qOverload<int>(&QSpinBox::valueChanged), this, touched);
    for (QCheckBox* day : std::as_const(m_days))
        connect(day, &QCheckBox::toggled, this, touched);
    connect(m_monthly, qOverload<int>(&QComboBox::currentIndexChanged), this, touched);
    connect(m_ending, qOverload<int>(&QComboBox::currentIndexChanged), this, touched);
    connect(m_until, &QDateEdit::dateChanged, this, touched);
    connect(m_count, qOverload<int>(&QSpinBox::valueChanged), this, touched);
    // Selecting a left-out date changes only whether Put Back is enabled, not the rule.
    connect(m_exceptions, &QListWidget::currentRowChanged, this, [this] { updateEnabled(); });
    connect(m_remove, &QPushButton::clicked, this, &RecurrenceBox::removeException);
    updateEnabled();
}

void RecurrenceBox::updateEnabled()
{
    // The combo indexes are compared with the Frequency, Monthly and Ending enums, so the item
    // order in the constructor must match the enum order.
    const int frequency = m_frequency->currentIndex();
    const bool repeats = frequency != Never;
    m_interval->setEnabled(repeats);
    for (QCheckBox* day : std::as_const(m_days))
        day->setEnabled(frequency == Weekly);
    m_monthly->setEnabled(frequency == Monthly);
    m_ending->setEnabled(repeats);
    m_until->setEnabled(repeats && m_ending->currentIndex() == UntilDate);
    m_count->setEnabled(repeats && m_ending->currentIndex() == AfterCount);
    // currentRow is -1 when nothing is selected, which disables Put Back.
    m_remove->setEnabled(m_exceptions->currentRow() >= 0);
}

QString RecurrenceBox::choices() const
{
    // The key holds every control, even disabled ones, as in "2|2|0|0|<until>|10|1|0|1|0|0|0|0"
    // for every two weeks on Monday and Wednesday. Left-out dates are not part of it;
    // restoredDates reports those.
    QStringList key{
        QString::number(m_frequency->currentIndex()), QString::number(m_interval->value()),
        QString::number(m_monthly->currentIndex()),   QString::number(m_ending->currentIndex()),
        m_until->date().toString(Qt::ISODate),        QString::number(m_count->value())};
    for (const QCheckBox* day : m_days)
        key << (day->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return key.join(QLatin1Char('|'));
}

bool RecurrenceBox::ruleChanged() const
{
    return choices() != m_loaded;
}

void RecurrenceBox::setRule(const QString& rule, const QDateTime& start,
                            const QList<QDateTime>& excluded)
{
    // Until m_filling is cleared, the signals from the writes below do not emit changed.
    m_filling = true;
    // With no valid start, today's date supplies the defaults.
    const QDate first = start.isValid() ? start.date() : Clock::today();
    m_frequency->setCurrentIndex(Never);
    m_interval->setValue(1);
    for (int i = 0; i < 7; ++i)
        m_days.at(i)->setChecked(i == first.dayOfWeek() - 1);
    m_monthly->setCurrentIndex(ByDate);
    m_ending->setCurrentIndex(Forever);
    // These defaults appear when the person picks an ending the rule did not have.
    m_until->setDate(first.addMonths(3));
    m_count->setValue(10);
    bool custom = false;
    // For example, "freq=weekly;;BYDAY=MO,WE" yields FREQ with "weekly" and BYDAY with "MO,WE".
    // The empty part is skipped, and the name is upper-cased to match.
    for (const QString& part : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        // A part outside shownParts, such as BYSETPOS, keeps the controls but marks the rule
        // custom.
        if (!shownParts.contains(name)) {
            custom = true;
        } else if (name == QLatin1String("FREQ")) {
            const QStringList frequencies{QStringLiteral("DAILY"), QStringLiteral("WEEKLY"),
                                          QStringLiteral("MONTHLY"), QStringLiteral("YEARLY")};
            const int at = frequencies.indexOf(value.toUpper());
            if (at < 0)
                custom = true;
            // The four names give 0 to 3, and adding one maps them to Daily through Yearly. An
            // unknown value such as HOURLY shows Never and marks the rule custom.
            m_frequency->setCurrentIndex(at < 0 ? Never : at + 1);
        } else if (name == QLatin1String("INTERVAL")) {
            // toInt gives 0 for text that is not a number, so the value is raised to 1.
            m_interval->setValue(std::max(1, value.toInt()));
        } else if (name == QLatin1String("COUNT")) {
            m_ending->setCurrentIndex(AfterCount);
            // COUNT selects the count ending and is raised to at least 1.
            m_count->setValue(std::max(1, value.toInt()));
        } else if (name == QLatin1String("UNTIL")) {
            m_ending->setCurrentIndex(UntilDate);
            QString until = value;
            // Eight characters is the date-only form. Anything else is read as a date and time,
            // with an optional trailing Z for UTC.
            if (until.size() == 8) {
                m_until->setDate(QDate::fromString(until, QStringLiteral("yyyyMMdd")));
            } else {
                const bool isUtc = until.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
                if (isUtc)
                    until.chop(1);
                QDateTime at = QDateTime::fromString(until, QStringLiteral("yyyyMMdd'T'HHmmss"));
                // A UTC end is turned into local time before its date is taken, so it can fall on
                // a different local day.
                if (isUtc)
                    at = QDateTime(at.date(), at.time(), Qt::UTC).toLocalTime();
                m_until->setDate(at.date());
            }
        } else if (name == QLatin1String("BYDAY")) {
            const QStringList days = value.split(QLatin1Char(','));
            bool ordinal = false;
            // Any entry longer than two characters, such as "2TU" or "-1FR", counts as an ordinal.
            // The ordinal itself is not kept, because rule() works it out again from the start.
            for (const QString& day : days)
                ordinal |= day.size() > 2;
            if (ordinal) {
                // "2TU": a month's second Tuesday, as the start falls.
                m_monthly->setCurrentIndex(ByWeekday);
                // Only a single ordinal entry fits the by-weekday choice; more than one marks the
                // rule custom.
                custom |= days.size() != 1;
            } else {
                // Plain days replace the default tick on the start's weekday.
                for (QCheckBox* box : std::as_const(m_days))
                    box->setChecked(false);
                for (const QString& day : days) {
                    const int index = dayIndex(day);
                    if (index < 0)
                        custom = true;
                    else
                        m_days.at(index)->setChecked(true);
                }
            }
        } else if (name == QLatin1String("BYMONTHDAY")) {
            // A month day equal to the start's day fits "On the same date" and leaves the rule
            // shown as is; any other day marks it custom. BYMONTH works the same way with the
            // start's month.
            custom |= value.toInt() != first.day();
        } else if (name == QLatin1String("BYMONTH")) {
            custom |= value.toInt() != first.month();
        }
    }
    // The note appears only for a rule that is not empty.
    m_custom->setVisible(custom && !rule.isEmpty());
    m_exceptions->clear();
    for (const QDateTime& at : excluded) {
        // A left-out day comes as its local midnight.
        const bool day = at.time() == QTime(0, 0) && at.timeZone() == QTimeZone::systemTimeZone();
        auto* item = new QListWidgetItem(day ? ItemLabels::date(at.date())
                                             : ItemLabels::dateTime(at.toLocalTime()));
        // The original date-time is kept on the item so Put Back returns exactly what was given.
        item->setData(Qt::UserRole, at);
        m_exceptions->addItem(item);
    }
    // The snapshot is taken after every control is set, so ruleChanged is false straight after
    // setRule.
    m_restored.clear();
    m_loaded = choices();
    m_filling = false;
    updateEnabled();
}

QString RecurrenceBox::rule(const QDateTime& start, bool allDay) const
{
    // The table is indexed by Frequency; the empty entry for Never is never read because of the
    // early return.
    static const char* const frequencies[] = {"", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    const int frequency = m_frequency->currentIndex();
    if (frequency == Never)
        return QString();
    const QDate first = start.date();
    QStringList parts{QStringLiteral("FREQ=") + QLatin1String(frequencies[frequency])};
    if (m_interval->value() > 1)
        parts << QStringLiteral("INTERVAL=%1").arg(m_interval->value());
    if (frequency == Weekly) {
        QStringList days;
        for (int i = 0; i < 7; ++i)
            if (m_days.at(i)->isChecked())
                days << QLatin1String(dayCodes[i]);
        // With no day ticked, the start's weekday is used, so a weekly rule always has BYDAY.
        if (days.isEmpty())
            days << QLatin1String(dayCodes[first.dayOfWeek() - 1]);
        parts << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
    } else if (frequency == Monthly) {
        if (m_monthly->currentIndex() == ByWeekday) {
            // The fifth of a weekday is the month's last, which every month has.
            const int nth = (first.day() - 1) / 7 + 1;
            parts << QStringLiteral("BYDAY=%1%2")
                         .arg(nth == 5 ? -1 : nth)
                         .arg(QLatin1String(dayCodes[first.dayOfWeek() - 1]));
        } else {
            // The month day always comes from the start, not from any control.
            parts << QStringLiteral("BYMONTHDAY=%1").arg(first.day());
        }
    }
    // COUNT and UNTIL are exclusive; Forever adds neither.
    if (m_ending->currentIndex() == AfterCount) {
        parts << QStringLiteral("COUNT=%1").arg(m_count->value());
    } else if (m_ending->currentIndex() == UntilDate) {
        // A series of days ends on a day; a timed one at the end of that
        // local day, in UTC as the standard asks.
        const QDate until = m_until->date();
        // For example, in a zone two hours ahead of UTC, a timed series ending on a given day gets
        // T215959Z on that same day.
        parts << QStringLiteral("UNTIL=") +
                     (allDay ? until.toString(QStringLiteral("yyyyMMdd"))
                             : QDateTime(until, QTime(23, 59, 59))
                                   .toUTC()
                                   .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    }
    // This joins, for example, "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10".
    return parts.join(QLatin1Char(';'));
}

void RecurrenceBox::removeException()
{
    QListWidgetItem* item = m_exceptions->currentItem();
    // Clicking with no selection does nothing.
    if (!item)
        return;
    m_restored.append(item->data(Qt::UserRole).toDateTime());
    // Deleting the item also removes it from the list widget.
    delete item;
    updateEnabled();
    // changed is emitted directly because choices() does not cover left-out dates, so ruleChanged
    // stays false for a Put Back alone.
    emit changed();
}
