/*
 * Edits a reminder as an amount and a unit, converting to and from a number of minutes, or none.
 * setMinutes picks the largest unit that divides the value evenly and blocks signals, so loading
 * never emits changed. minutes() multiplies the amount back out by the chosen unit, and None gives
 * no reminder.
 */
#include "platform/outlook/windows/ReminderBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

ReminderBox::ReminderBox(QWidget* parent) : QWidget(parent)
{
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("ReminderUnit"));
    m_unit->addItems({tr("None"), tr("minutes before"), tr("hours before"), tr("days before")});
    m_amount = new QSpinBox;
    m_amount->setObjectName(QStringLiteral("ReminderAmount"));
    // The cap applies in any unit. For example, 1000 minutes is not a whole number of hours, so it
    // stays in minutes and the box shows 999.
    m_amount->setRange(0, 999);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_amount);
    layout->addWidget(m_unit);
    layout->addStretch();
    // Focus given to the box goes to the amount.
    setFocusProxy(m_amount);
    connect(m_unit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int unit) {
        // Choosing None disables the amount but keeps its value for a later unit.
        m_amount->setEnabled(unit != None);
        emit changed();
    });
    connect(m_amount, qOverload<int>(&QSpinBox::valueChanged), this, &ReminderBox::changed);
    setMinutes(std::nullopt);
}

QWidget* ReminderBox::focusField() const
{
    return m_amount;
}

void ReminderBox::setMinutes(std::optional<int> minutes)
{
    const QSignalBlocker unit(m_unit);
    const QSignalBlocker amount(m_amount);
    if (!minutes) {
        m_unit->setCurrentIndex(None);
        m_amount->setValue(15);
    } else if (*minutes > 0 && *minutes % 1440 == 0) {
        m_unit->setCurrentIndex(Days);
        m_amount->setValue(*minutes / 1440);
    } else if (*minutes > 0 && *minutes % 60 == 0) {
        m_unit->setCurrentIndex(Hours);
        m_amount->setValue(*minutes / 60);
    } else {
        m_unit->setCurrentIndex(Minutes);
        m_amount->setValue(*minutes);
    }
    // No reminder shows an amount of 15, disabled.
    m_amount->setEnabled(minutes.has_value());
}

std::optional<int> ReminderBox::minutes() const
{
    // The unit index is compared with None, Minutes, Hours and Days, so the order of the list in
    // the constructor must match them.
    switch (m_unit->currentIndex()) {
    case Minutes:
        return m_amount->value();
    case Hours:
        return m_amount->value() * 60;
    case Days:
        return m_amount->value() * 1440;
    default:
        return std::nullopt;
    }
}
