/*
 * Shows the panel that Report lays over its own controls to add or change one opportunity record.
 * openNew and openEdit fill the fields: the project list comes from Report's project choices and
 * the other lists from their code-list files. Both end in open, which disables the rest of Report,
 * places the panel and resizes the window; close undoes that. Edits to quantity and unit price
 * recompute the amount, and the event filter limits the keys that the customer, project and
 * unit-price boxes accept. save checks the fields in a fixed order, stops at the first refusal,
 * and then either adds a record or rewrites one through OpportunityFile; m_new and m_recordKey
 * decide which.
 */
#include "tracker/OpportunityEntry.h"

#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "core/Twips.h"
#include "monthcalendar/frmCalendar.h"
#include "tracker/CodeList.h"
#include "tracker/Report.h"
#include "tracker/data/Currency.h"
#include "tracker/data/OpportunityFile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The word the filter boxes show for "no filter". Report also puts it in the contact box while All
// Contacts is on, so save refuses it as a customer.
QString allWord()
{
    return OpportunityFilterModel::allWord();
}

} // namespace

OpportunityEntry::OpportunityEntry(Report& report, QWidget* parent)
    : QFrame(parent), m_report(report)
{
    setObjectName(QStringLiteral("fraEntry"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    m_title = new QLabel(QStringLiteral("Sales Opportunity - New"), this);
    m_title->setObjectName(QStringLiteral("lblEntryTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    m_title->setFont(bold);

    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("txtCustomer"));
    // The customer always comes from Report's selected contact; the event filter also swallows
    // every key here except Tab and Backtab.
    m_customer->setReadOnly(true);
    m_project = new QComboBox(this);
    m_project->setObjectName(QStringLiteral("cboEntryProject"));
    m_project->setEditable(true);
    // Typed project text never becomes a list entry; the list is refilled only by loadLists.
    m_project->setInsertPolicy(QComboBox::NoInsert);
    m_project->setCompleter(nullptr);
    m_status = new CodeListBox(QString::fromLatin1(CodeList::StatusFile), this);
    m_status->setObjectName(QStringLiteral("cboEntryStatus"));
    m_item = new CodeListBox(QString::fromLatin1(CodeList::ItemFile), this);
    m_item->setObjectName(QStringLiteral("cboItem"));
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("txtQty"));
    m_unitPrice = new CodeListBox(QString::fromLatin1(CodeList::RateFile), this);
    m_unitPrice->setObjectName(QStringLiteral("cboUnitPrice"));
    // Starts at "0.00" so that save can parse an amount the person never touched.
    m_amount = new QLineEdit(QStringLiteral("0.00"), this);
    m_amount->setObjectName(QStringLiteral("txtAmount"));
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("txtDate"));
    m_dateButton = new QToolButton(this);
    m_dateButton->setObjectName(QStringLiteral("cmdDate"));
    m_dateButton->setArrowType(Qt::DownArrow);
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("txtComment"));
    m_save = new QPushButton(QStringLiteral("Save Record"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    // Keeps the button from becoming the dialog's default, so Enter pressed in a field, which the
    // code-list boxes use to commit, does not save.
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_title, 0, 0, 1, 4);
    const auto caption = [this](const char* text) {
        return new QLabel(QString::fromLatin1(text), this);
    };
    grid->addWidget(caption("Customer, Prospect"), 1, 0);
    grid->addWidget(m_customer, 2, 0, 1, 2);
    grid->addWidget(caption("Project ID"), 1, 2);
    grid->addWidget(m_project, 2, 2);
    grid->addWidget(caption("Sales Status"), 1, 3);
    grid->addWidget(m_status, 2, 3);
    grid->addWidget(caption("Item Being Sold"), 3, 0);
    grid->addWidget(m_item, 4, 0, 1, 2);
    grid->addWidget(caption("Item Qty"), 3, 2);
    grid->addWidget(m_quantity, 4, 2);
    grid->addWidget(caption("Unit Price"), 3, 3);
    grid->addWidget(m_unitPrice, 4, 3);
    grid->addWidget(caption("Item Amount"), 5, 3);
    grid->addWidget(m_amount, 6, 3);
    grid->addWidget(caption("Estimated Sale Date"), 5, 2);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_dateButton);
    grid->addLayout(dateRow, 6, 2);
    grid->addWidget(caption("Comment"), 5, 0);
    grid->addWidget(m_comment, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 7, 0, 1, 4);

    // Keys reach an editable box or its line edit, depending on who has
    // the focus; both are watched.
    for (QComboBox* box : {m_project, static_cast<QComboBox*>(m_unitPrice)}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The project and unit-price boxes are watched for the characters they refuse; the read-only
    // customer box is watched so that its keys can be swallowed.
    m_customer->installEventFilter(this);

    connect(m_quantity, &QLineEdit::textChanged, this, &OpportunityEntry::quantityChanged);
    // Three ways the price can change all recompute the amount: typing, picking from the list, and
    // committing (Enter or leaving the box).
    connect(m_unitPrice, &QComboBox::editTextChanged, this, &OpportunityEntry::unitPriceChanged);
    connect(m_unitPrice, qOverload<int>(&QComboBox::activated), this,
            &OpportunityEntry::unitPriceChanged);
    connect(m_unitPrice, &CodeListBox::committed, this, &OpportunityEntry::unitPriceChanged);
    // Whatever the calendar returns replaces the date text, and the focus goes back to the date
    // box.
    connect(m_dateButton, &QToolButton::clicked, this, [this] {
        m_date->setText(
            frmCalendar::pickText(m_date, m_date->text(), frmCalendar::Placement::UnderDateBox));
        m_date->setFocus();
    });
    connect(m_save, &QPushButton::clicked, this, &OpportunityEntry::save);
    connect(m_cancel, &QPushButton::clicked, this, &OpportunityEntry::cancel);
}

// Converts twips to pixels for this widget's screen; place and its room test use these.
int OpportunityEntry::px(int twips) const
{
    return twipsToPixelsX(twips, this);
}

int OpportunityEntry::py(int twips) const
{
    return twipsToPixelsY(twips, this);
}

// Finds its neighbours by objectName among Report's client widgets, so it does nothing until those
// exist.
void OpportunityEntry::place()
{
    const QWidget* group = parentWidget()->findChild<QWidget*>(QStringLiteral("fraContact"));
    const QWidget* title = parentWidget()->findChild<QWidget*>(QStringLiteral("picTitle"));
    const QWidget* bottom = parentWidget()->findChild<QWidget*>(QStringLiteral("picBottom"));
    if (!group || !title || !bottom)
        return;
    // Over the groups when the window has room for it, else from the top.
    const bool room =
        parentWidget()->height() > py(Height) + title->height() + bottom->height() + py(300);
    const QWidget* anchor = room ? group : title;
    // The offsets are measured from whichever widget was chosen as the anchor, so the panel moves
    // with it when layOut repositions the groups.
    setGeometry(anchor->x() + px(2330), anchor->y() + py(90), px(Width), py(Height));
}

void OpportunityEntry::loadLists(bool withStatus)
{
    // clear() also empties the edit text, so the typed project is saved before the list is rebuilt
    // and put back afterwards.
    const QString project = m_project->currentText();
    m_project->clear();
    m_project->addItems(m_report.projectChoices());
    m_project->setEditText(project);
    m_item->reload();
    m_unitPrice->reload();
    // An edit reloads the item and price lists but not the status list; openNew reloads all three.
    if (withStatus)
        m_status->reload();
}

void OpportunityEntry::openNew()
{
    // An empty key together with m_new makes save call add instead of write.
    m_new = true;
    m_recordKey.clear();
    loadLists(true);
    m_customer->setText(m_report.selectedContactName());
    for (QLineEdit* box : {m_date, m_quantity, m_comment})
        box->clear();
    m_project->setEditText(QString());
    m_status->setEditText(QString());
    m_item->setEditText(QString());
    m_unitPrice->setEditText(QString());
    m_amount->setText(QStringLiteral("0.00"));
    m_title->setText(QStringLiteral("Sales Opportunity - New"));
    open();
}

void OpportunityEntry::openEdit(const QString& link)
{
    // The first part of the split link is the record key and the second is its contact key; the
    // totals row yields no record key, and nothing opens for it.
    const auto keys = OpportunityFile::splitGridLink(link);
    if (!keys || keys->first.isEmpty())
        return;
    OpportunityFile file;
    const auto record = file.readOne(keys->first);
    // The file is closed before any dialog can appear.
    file.close();
    if (!record) {
        // Never another record's values: the panel stays closed.
        Dialogs::instance().notice(
            m_report.window(), QMessageBox::Information, OpportunityFile::trackerTitle(),
            QStringLiteral("This opportunity can no longer be read; it may have been deleted."),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Makes the record's own contact the selected one, because save takes contactKey from Report's
    // selected contact.
    m_report.setSelectedContactKey(keys->second);
    m_new = false;
    m_recordKey = keys->first;
    loadLists(false);
    // The name comes from the shared cache under the record key, which save fills through
    // remember.
    m_customer->setText(Report::customerNames().nameOf(m_recordKey));
    m_project->setEditText(record->projectId);
    m_status->setEditText(record->salesStatus);
    m_item->setEditText(record->item);
    m_comment->setText(record->comment);
    // Signals are blocked while the stored quantity and price are put back, so neither change
    // recomputes the amount; the amount set below is the stored one, even when it differs from
    // quantity times price.
    m_quantity->blockSignals(true);
    m_quantity->setText(record->quantity);
    m_quantity->blockSignals(false);
    const QDate date = record->estimatedSaleDate();
    // A stored date that does not read as a date leaves the box empty, and save then refuses until
    // a date is typed.
    m_date->setText(date.isValid() ? DateForms::shortDate(date) : QString());
    m_unitPrice->blockSignals(true);
    m_unitPrice->setEditText(CurrencyText::format(record->unitPrice));
    m_unitPrice->blockSignals(false);
    m_amount->setText(CurrencyText::format(record->amount));
    m_title->setText(QStringLiteral("Sales Opportunity - Edit"));
    open();
}

void OpportunityEntry::open()
{
    // The panel must be visible and placed before the second sizeToRows, which grows the window to
    // the panel's bottom only while it is visible. setEntryOpen also calls sizeToRows, but before
    // place has run.
    show();
    m_report.setEntryOpen(true);
    place();
    m_report.sizeToRows();
    // Raised above the groups and grid that are its siblings in Report's client area.
    raise();
    m_project->setFocus();
}

void OpportunityEntry::close()
{
    // Hidden first, so that the sizeToRows inside setEntryOpen no longer keeps room for the panel.
    hide();
    m_report.setEntryOpen(false);
}

void OpportunityEntry::cancel()
{
    close();
    m_new = false;
}

void OpportunityEntry::quantityChanged()
{
    // An empty quantity leaves the amount alone. An empty price counts as 0, while a price that
    // does not parse leaves it unchanged.
    if (m_quantity->text().isEmpty())
        return;
    const auto price = m_unitPrice->currentText().isEmpty()
                           ? std::optional<qint64>(0)
                           : CurrencyText::parse(m_unitPrice->currentText());
    if (!price)
        return;
    if (const auto amount = CurrencyText::amountFor(m_quantity->text(), *price))
        m_amount->setText(CurrencyText::format(*amount));
}

void OpportunityEntry::unitPriceChanged()
{
    const QString text = m_unitPrice->currentText();
    // Unlike a quantity change, an empty price does not recompute the amount.
    if (text.isEmpty())
        return;
    // While the price does not read as a number the amount keeps its last
    // value; saving refuses the price.
    const auto price = CurrencyText::parse(text);
    if (!price)
        return;
    // amountFor gives nothing for a quantity it cannot use, and the amount then stays as it was.
    if (const auto amount = CurrencyText::amountFor(m_quantity->text(), *price))
        m_amount->setText(CurrencyText::format(*amount));
}

void OpportunityEntry::refuse(QWidget* box, const QString& message)
{
    Dialogs::instance().notice(m_report.window(), QMessageBox::Information,
                               OpportunityFile::trackerTitle(), message, QMessageBox::Ok,
                               QMessageBox::Ok);
    // The focus goes to the field that was refused, so the person can correct it.
    box->setFocus();
}

void OpportunityEntry::save()
{
    const QString customer = m_customer->text();
    // A customer is required. While All Contacts is on, the box shows the all word, so a new
    // record is refused until one contact is chosen.
    if (customer.isEmpty() || customer == allWord()) {
        refuse(m_customer, QStringLiteral("Customer, Prospect must be supplied."));
        return;
    }
    // An empty project is not refused; it is filled with the default project, which is then saved.
    if (m_project->currentText().isEmpty())
        m_project->setEditText(OpportunityRecord::defaultProject());
    if (m_date->text().isEmpty()) {
        refuse(m_date, QStringLiteral("Transaction Date must be supplied."));
        return;
    }
    const QDate date = DayNumbers::fromShortDate(m_date->text());
    if (!date.isValid()) {
        refuse(m_date, QStringLiteral("Not a valid date."));
        return;
    }
    // The sales status may be left empty; it is the only list field that is not checked.
    if (m_item->currentText().isEmpty()) {
        refuse(m_item, QStringLiteral("Item being sold must be supplied."));
        return;
    }
    // An empty unit price is saved as 0; only text that does not parse is refused.
    std::optional<qint64> price = 0;
    if (!m_unitPrice->currentText().isEmpty())
        price = CurrencyText::parse(m_unitPrice->currentText());
    if (!price) {
        refuse(m_unitPrice, QStringLiteral("Not a valid Unit Price."));
        return;
    }
    if (m_amount->text().isEmpty())
        m_amount->setText(QStringLiteral("0.00"));
    const auto amount = CurrencyText::parse(m_amount->text());
    if (!amount) {
        // Saving it as nothing would lose what was typed.
        refuse(m_amount, QStringLiteral("Not a valid Item Amount."));
        return;
    }

    OpportunityRecord record;
    record.contactKey = m_report.selectedContactKey();
    record.projectId = m_project->currentText();
    record.salesStatus = m_status->currentText();
    record.item = m_item->currentText();
    record.comment = m_comment->text();
    // The date is stored as day-number text, not in the short form that was typed.
    record.estimatedDate = DayNumbers::dayNumberText(date);
    record.quantity = m_quantity->text();
    record.unitPrice = *price;
    record.amount = *amount;
    record.customerName = customer;

    OpportunityFile file;
    QString key = m_recordKey;
    // The key goes to add and is then used by remember, so the name cache is keyed the same way as
    // the written record.
    const records::Answer written =
        m_new ? file.add(record, key, Clock::now()) : file.write(key, record);
    // Closed before the warning, which names the file's path.
    file.close();
    if (written != records::Ok) {
        // The panel stays open with everything typed.
        Dialogs::instance().notice(m_report.window(), QMessageBox::Warning,
                                   OpportunityFile::trackerTitle(),
                                   QStringLiteral("The opportunity could not be saved in ") +
                                       file.path() + QStringLiteral("."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Stores the name under this record's key, so a later openEdit can show it through nameOf.
    Report::customerNames().remember(key, m_report.selectedContactName());

    // With remainTrans, a new record leaves the panel open with everything typed and m_new still
    // true. The next save therefore adds another record, and the grid is not refilled until the
    // panel closes.
    if (m_new && m_report.prefs().remainTrans)
        return;
    m_new = false;
    close();
    m_report.refill();
}

bool OpportunityEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The customer box only shows the selected contact; swallowing its keys keeps its text
    // unchanged.
    if (watched == m_customer) {
        // Tab moves on; nothing else does anything here.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    }
    // Checks the key's text, not its code, so any key that would type a pipe is caught and
    // swallowed after the notice.
    if ((watched == m_project || watched == m_project->lineEdit()) &&
        key->text().contains(QLatin1Char('|'))) {
        refuse(m_project, QStringLiteral("The 'Pipe' ( | ) character is a reserved character."));
        // Moves the cursor to the end of the project text without selecting anything.
        m_project->lineEdit()->end(false);
        return true;
    }
    if (watched == m_unitPrice || watched == m_unitPrice->lineEdit()) {
        const QString text = key->text();
        const ushort c = text.isEmpty() ? 0 : text.at(0).unicode();
        // Keys that type nothing (arrows, Enter, Backspace, Delete, Esc)
        // keep their work; of the characters only digits and the point.
        const bool allowed = c < 0x20 || c == 0x7f || (c >= '0' && c <= '9') || c == '.';
        if (!allowed) {
            refuse(m_unitPrice,
                   QStringLiteral("Please limit entry to numbers (0-9) or a decimal point."));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
