#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

// A date a contact may or may not have: the check box says whether there is
// one (its text is the field's label), the date box beside it holds it.
class ContactDateBox final : public QWidget
{
    Q_OBJECT

public:
    ContactDateBox(const QString& property, const QString& label, QWidget* parent = nullptr);

    // Invalid when there is none.
    QDate date() const;
    void setDate(const QDate& date);

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_edit; }

signals:
    void changed();

private:
    QCheckBox* m_check;
    QDateEdit* m_edit;
};
