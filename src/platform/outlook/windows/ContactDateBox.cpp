#include "platform/outlook/windows/ContactDateBox.h"

#include "core/Clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

ContactDateBox::ContactDateBox(const QString& property, const QString& label, QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(label)), m_edit(new QDateEdit)
{
    setObjectName(property);
    m_check->setObjectName(property + QStringLiteral("Set"));
    m_edit->setObjectName(property + QStringLiteral("Date"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Birthdays of people alive today reach well back; the date box's own
    // lower limit (1752) would do, but a clear floor avoids odd calendars.
    m_edit->setMinimumDate(QDate(1800, 1, 1));
    m_edit->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_check);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit changed();
    });
    connect(m_edit, &QDateEdit::dateChanged, this, &ContactDateBox::changed);
}

QDate ContactDateBox::date() const
{
    return m_check->isChecked() ? m_edit->date() : QDate();
}

void ContactDateBox::setDate(const QDate& date)
{
    // A box switched on shows today's date to start from, not 2000-01-01.
    m_edit->setDate(date.isValid() ? date : Clock::today());
    m_check->setChecked(date.isValid());
    m_edit->setEnabled(date.isValid());
}
