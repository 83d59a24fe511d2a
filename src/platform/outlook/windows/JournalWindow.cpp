/*
 * Shows a journal entry's subject, start time and body in editable fields within an ItemWindow.
 * The constructor builds the fields, passes each to watch, then calls loadFields. load copies the
 * entry into the fields and records what was shown. apply writes back only the fields whose
 * content now differs from that record, so untouched fields leave the entry as it was.
 */
#include "platform/outlook/windows/JournalWindow.h"

#include "core/Clock.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

JournalWindow::JournalWindow(std::shared_ptr<outlook::JournalItem> entry, QWidget* parent)
    : ItemWindow(entry, parent), m_entry(std::move(entry))
{
    // The objectNames set here and on each field are the names the header lists, so anything
    // looking widgets up by name depends on them.
    setObjectName(QStringLiteral("JournalWindow"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_start = new QDateTimeEdit;
    m_start->setObjectName(QStringLiteral("Start"));
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(ItemLabels::dateTimeFormat());
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));

    auto* form = new QFormLayout;
    form->addRow(tr("S&ubject:"), m_subject);
    form->addRow(tr("S&tart:"), m_start);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    watch(m_subject);
    watch(m_start);
    watch(m_body);
    loadFields();
    resize(560, 420);
}

void JournalWindow::load()
{
    m_subject->setText(m_entry->subject());
    // A new entry is written now.
    m_start->setDateTime(m_entry->start().isValid() ? m_entry->start() : Clock::now());
    m_body->setPlainText(m_entry->body());
    m_loadedSubject = m_subject->text();
    m_loadedBody = m_body->toPlainText();
    // The record holds the entry's own start, not the field's. For a new entry with an invalid
    // start, the field shows Clock::now(), which differs from the invalid record, so apply writes
    // that time even if nobody touched the field.
    m_loadedStart = m_entry->start();
}

void JournalWindow::apply()
{
    if (m_subject->text() != m_loadedSubject)
        m_entry->setSubject(m_subject->text());
    if (m_start->dateTime() != m_loadedStart)
        m_entry->setStart(m_start->dateTime());
    if (m_body->toPlainText() != m_loadedBody)
        m_entry->setBody(m_body->toPlainText());
}

void JournalWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    // The cast assumes item is a JournalItem. m_entry is set before the base call so this window's
    // typed pointer and the base's item are the same one.
    m_entry = std::static_pointer_cast<outlook::JournalItem>(item);
    ItemWindow::replaceItem(item);
}
