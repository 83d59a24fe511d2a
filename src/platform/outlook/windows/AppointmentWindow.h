#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QDateTime>

namespace outlook {
class AppointmentItem;
} // namespace outlook
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

// An appointment's window: Subject, Location, Start, End and Body
// (objectNames). Moving the start moves the end with it, keeping the length;
// an end before the start is refused at Save.
class AppointmentWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                               QWidget* parent = nullptr);

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;
    bool validate() override;

private:
    void startMoved(const QDateTime& start);

    std::shared_ptr<outlook::AppointmentItem> m_appointment;
    QLineEdit* m_subject;
    QLineEdit* m_location;
    QDateTimeEdit* m_start;
    QDateTimeEdit* m_end;
    QPlainTextEdit* m_body;

    QString m_loadedSubject, m_loadedLocation, m_loadedBody;
    QDateTime m_loadedStart, m_loadedEnd, m_shownStart;
};
