#pragma once

#include <QDateTime>
#include <QGroupBox>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// How an event or a task repeats: daily, weekly on chosen days, monthly by
// date or by weekday, or yearly, every N; until a date, for a number of
// times or forever; and the dates the series leaves out, which can be
// given back. It reads and writes the RRULE text of a series.
//
// objectNames: RecurrenceFrequency, RecurrenceInterval, RecurrenceMO ...
// RecurrenceSU, RecurrenceMonthly, RecurrenceEnd, RecurrenceUntil,
// RecurrenceCount, RecurrenceExceptions, RemoveException.
class RecurrenceBox : public QGroupBox
{
    Q_OBJECT

public:
    enum Frequency
    {
        Never,
        Daily,
        Weekly,
        Monthly,
        Yearly
    };
    enum Monthly
    {
        ByDate,
        ByWeekday
    };
    enum Ending
    {
        Forever,
        UntilDate,
        AfterCount
    };

    explicit RecurrenceBox(QWidget* parent = nullptr);

    // Shows rule (an RRULE value; empty: the item does not repeat) of a
    // series starting at start, and the dates it leaves out.
    void setRule(const QString& rule, const QDateTime& start, const QList<QDateTime>& excluded);
    // The RRULE value the choices make for a series starting at start (a
    // day when allDay); empty when the item does not repeat.
    QString rule(const QDateTime& start, bool allDay) const;
    // Whether the person changed the choices since setRule.
    bool ruleChanged() const;
    // The left-out dates the person gave back since setRule.
    const QList<QDateTime>& restoredDates() const { return m_restored; }

signals:
    void changed();

private:
    QString choices() const;
    void updateEnabled();
    void removeException();

    QComboBox* m_frequency;
    QSpinBox* m_interval;
    QList<QCheckBox*> m_days; // Monday first
    QComboBox* m_monthly;
    QComboBox* m_ending;
    QDateEdit* m_until;
    QSpinBox* m_count;
    QLabel* m_custom;
    QListWidget* m_exceptions;
    QPushButton* m_remove;
    QString m_loaded;
    QList<QDateTime> m_restored;
    bool m_filling = false;
};
