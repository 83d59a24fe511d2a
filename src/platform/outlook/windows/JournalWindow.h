/*
 * Declares the journal entry window. m_entry is a typed pointer to the same item the base holds,
 * and the m_loaded members keep what load showed so that apply can find the fields the person
 * changed.
 */
#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QDateTime>

namespace outlook {
class JournalItem;
} // namespace outlook
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

// A journal entry's window: Subject, Start and Body (objectNames).
class JournalWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit JournalWindow(std::shared_ptr<outlook::JournalItem> entry, QWidget* parent = nullptr);

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;

private:
    std::shared_ptr<outlook::JournalItem> m_entry;
    QLineEdit* m_subject;
    QDateTimeEdit* m_start;
    QPlainTextEdit* m_body;

    QString m_loadedSubject, m_loadedBody;
    QDateTime m_loadedStart;
};
