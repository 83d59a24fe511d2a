#pragma once

#include <QComboBox>
#include <QTimeZone>

// The time zones the system knows, by their names ("Europe/Berlin");
// objectName TimeZone. An item without a zone of its own shows the
// system's.
class ZoneBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZoneBox(QWidget* parent = nullptr);

    void setZone(const QTimeZone& zone);
    QTimeZone zone() const;
};
