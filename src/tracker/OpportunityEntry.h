#pragma once

#include <QFrame>

class CodeListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Report;

// The panel over the tracker window in which an opportunity is entered or
// changed: it checks the entry, grows the code lists, works out the amount
// from quantity and unit price, and writes the record.
//
// Child objectNames: lblEntryTitle, txtCustomer, cboEntryProject,
// cboEntryStatus, cboItem, txtQty, cboUnitPrice, txtAmount, txtDate,
// cmdDate, txtComment, cmdSave, cmdCancel.
class OpportunityEntry : public QFrame
{
    Q_OBJECT
public:
    // The panel's size in twips.
    static constexpr int Width = 6900;
    static constexpr int Height = 3700;

    OpportunityEntry(Report& report, QWidget* parent);

    void openNew();
    // Opens on the grid row whose link cell is `link`; does nothing for the
    // totals row (no record key).
    void openEdit(const QString& link);
    // Places the panel over the tracker window's groups.
    void place();

    bool isNew() const { return m_new; }
    QString recordKey() const { return m_recordKey; }

public slots:
    void save();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void close();
    void loadLists(bool withStatus);
    void quantityChanged();
    void unitPriceChanged();
    void refuse(QWidget* box, const QString& message);
    int px(int twips) const;
    int py(int twips) const;

    Report& m_report;
    QLabel* m_title;
    QLineEdit* m_customer;
    QComboBox* m_project;
    CodeListBox* m_status;
    CodeListBox* m_item;
    QLineEdit* m_quantity;
    CodeListBox* m_unitPrice;
    QLineEdit* m_amount;
    QLineEdit* m_date;
    QToolButton* m_dateButton;
    QLineEdit* m_comment;
    QPushButton* m_save;
    QPushButton* m_cancel;
    bool m_new = false;
    QString m_recordKey;
};
