#pragma once

#include <QWidget>
#include <optional>

class QComboBox;
class QSpinBox;

// A reminder some minutes, hours or days before the item begins (a task:
// before it is due), or none. objectNames: ReminderAmount, ReminderUnit.
class ReminderBox : public QWidget
{
    Q_OBJECT

public:
    enum Unit
    {
        None,
        Minutes,
        Hours,
        Days
    };

    explicit ReminderBox(QWidget* parent = nullptr);

    void setMinutes(std::optional<int> minutes);
    std::optional<int> minutes() const;
    // The field the window's label points at.
    QWidget* focusField() const;

signals:
    void changed();

private:
    QSpinBox* m_amount;
    QComboBox* m_unit;
};
