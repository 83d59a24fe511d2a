#include "platform/outlook/windows/AppointmentWindow.h"

#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A new appointment starts at the next full hour.
QDateTime nextHour()
{
    const QDateTime now = Clock::now();
    return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

QDateTimeEdit* timeEditor(const QString& name)
{
    auto* edit = new QDateTimeEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(ItemLabels::dateTimeFormat());
    return edit;
}

} // namespace

AppointmentWindow::AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                                     QWidget* parent)
    : ItemWindow(appointment, parent), m_appointment(std::move(appointment))
{
    setObjectName(QStringLiteral("AppointmentWindow"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_location = new QLineEdit;
    m_location->setObjectName(QStringLiteral("Location"));
    m_start = timeEditor(QStringLiteral("Start"));
    m_end = timeEditor(QStringLiteral("End"));
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));

    auto* form = new QFormLayout;
    form->addRow(tr("S&ubject:"), m_subject);
    form->addRow(tr("&Location:"), m_location);
    form->addRow(tr("S&tart:"), m_start);
    form->addRow(tr("&End:"), m_end);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    watch(m_subject);
    watch(m_location);
    watch(m_start);
    watch(m_end);
    watch(m_body);
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &AppointmentWindow::startMoved);
    loadFields();
    resize(560, 420);
}

void AppointmentWindow::startMoved(const QDateTime& start)
{
    if (m_shownStart.isValid())
        m_end->setDateTime(m_end->dateTime().addSecs(m_shownStart.secsTo(start)));
    m_shownStart = start;
}

void AppointmentWindow::load()
{
    m_shownStart = QDateTime();
    const QDateTime start = m_appointment->start().isValid() ? m_appointment->start() : nextHour();
    const QDateTime end = m_appointment->end().isValid() && m_appointment->end() >= start
                              ? m_appointment->end()
                              : start.addSecs(30 * 60);
    m_subject->setText(m_appointment->subject());
    m_location->setText(m_appointment->location());
    m_start->setDateTime(start);
    m_end->setDateTime(end);
    m_body->setPlainText(m_appointment->body());
    m_shownStart = m_start->dateTime();

    m_loadedSubject = m_subject->text();
    m_loadedLocation = m_location->text();
    m_loadedBody = m_body->toPlainText();
    // What the item holds, so that a new appointment gets the times it shows.
    m_loadedStart = m_appointment->start();
    m_loadedEnd = m_appointment->end();
}

bool AppointmentWindow::validate()
{
    if (m_end->dateTime() >= m_start->dateTime())
        return true;
    tell(tr("Saving"), tr("The end of an appointment cannot be before its start."));
    return false;
}

void AppointmentWindow::apply()
{
    if (m_subject->text() != m_loadedSubject)
        m_appointment->setSubject(m_subject->text());
    if (m_location->text() != m_loadedLocation)
        m_appointment->setLocation(m_location->text());
    if (m_start->dateTime() != m_loadedStart)
        m_appointment->setStart(m_start->dateTime());
    if (m_end->dateTime() != m_loadedEnd)
        m_appointment->setEnd(m_end->dateTime());
    if (m_body->toPlainText() != m_loadedBody)
        m_appointment->setBody(m_body->toPlainText());
}

void AppointmentWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    m_appointment = std::static_pointer_cast<outlook::AppointmentItem>(item);
    ItemWindow::replaceItem(item);
}
