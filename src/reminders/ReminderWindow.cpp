/*
 * Keeps the due reminders in a window of its own, one row for each alarm, and turns the buttons
 * into answered() signals without acting on them itself. m_reminders and the tree's top-level
 * items stay in the same order, so a row's index finds its reminder; add() and remove() change
 * both together. The owner carries out each answer and calls remove() for what it settled, and
 * only remove() takes rows away.
 */
#include "reminders/ReminderWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The Qt::Window flag makes this a separate top-level window even though it has a parent; the
// object names let each widget be found with findChild().
ReminderWindow::ReminderWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ReminderWindow"));
    setWindowTitle(QStringLiteral("Reminders"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ReminderList"));
    m_list->setHeaderLabels(
        {QStringLiteral("Subject"), QStringLiteral("Due"), QStringLiteral("Location")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);

    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_open->setObjectName(QStringLiteral("cmdOpen"));
    m_snoozeTime = new QComboBox(this);
    m_snoozeTime->setObjectName(QStringLiteral("cboSnooze"));
    // Each choice shows its second member and keeps its first as item data; Snooze sends that data
    // as the action, so it must be a name snoozeMinutes() turns into more than zero minutes.
    for (const auto& choice : ReminderAction::snoozeChoices())
        m_snoozeTime->addItem(choice.second, choice.first);
    m_snooze = new QPushButton(QStringLiteral("&Snooze"), this);
    m_snooze->setObjectName(QStringLiteral("cmdSnooze"));
    m_dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("cmdDismiss"));
    m_dismissAll = new QPushButton(QStringLiteral("Dismiss &All"), this);
    m_dismissAll->setObjectName(QStringLiteral("cmdDismissAll"));
    auto* snoozeLabel = new QLabel(QStringLiteral("Snooze &for:"), this);
    snoozeLabel->setBuddy(m_snoozeTime);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch();
    buttons->addWidget(snoozeLabel);
    buttons->addWidget(m_snoozeTime);
    buttons->addWidget(m_snooze);
    buttons->addWidget(m_dismiss);
    buttons->addWidget(m_dismissAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(560, 240);

    connect(m_open, &QPushButton::clicked, this,
            [this] { answer(QLatin1String(ReminderAction::Open)); });
    connect(m_snooze, &QPushButton::clicked, this,
            [this] { answer(m_snoozeTime->currentData().toString()); });
    connect(m_dismiss, &QPushButton::clicked, this,
            [this] { answer(QLatin1String(ReminderAction::Dismiss)); });
    // reminders() returns a copy, so the loop goes on over every reminder even while rows are
    // being removed during an emit.
    connect(m_dismissAll, &QPushButton::clicked, this, [this] {
        // Each answer may take its row away (or, failing, keep it).
        for (const Reminder& r : reminders())
            emit answered(r, QLatin1String(ReminderAction::Dismiss));
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ReminderWindow::updateButtons);
    // Called once here so the buttons start disabled while the list is empty.
    updateButtons();
}

// A reminder for an alarm already listed replaces that row in place. For example, with rows A and
// B, adding B2 where B.sameAlarm(B2) holds rewrites row 1 and leaves two rows.
void ReminderWindow::add(const QList<Reminder>& reminders)
{
    for (const Reminder& r : reminders) {
        int row = -1;
        // When more than one row matches, the last match is the one updated.
        for (int i = 0; i < m_reminders.size(); ++i)
            if (m_reminders.at(i).sameAlarm(r))
                row = i;
        if (row < 0) {
            row = int(m_reminders.size());
            m_reminders.append(r);
            m_list->addTopLevelItem(new QTreeWidgetItem);
        } else {
            m_reminders[row] = r;
        }
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        item->setText(0, r.subject);
        item->setText(1, r.when());
        item->setText(2, r.location);
    }
    // The first row becomes current only when none is, so a person's choice survives new arrivals.
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        select(0);
    updateButtons();
    // An add of nothing to an empty list leaves the window as it was.
    if (!m_reminders.isEmpty()) {
        show();
        raise();
    }
}

// Every row for the alarm goes, not just the first.
void ReminderWindow::remove(const Reminder& reminder)
{
    // Removing the row would destroy a reminder passed by reference from m_reminders, so the later
    // comparisons use this copy.
    const Reminder gone = reminder; // may be one of the rows'
    // Walking backwards keeps the indexes still to be visited valid while rows are taken out.
    for (int i = int(m_reminders.size()) - 1; i >= 0; --i) {
        if (m_reminders.at(i).sameAlarm(gone)) {
            m_reminders.removeAt(i);
            // takeTopLevelItem() hands the item back to the caller, so it is deleted here.
            delete m_list->takeTopLevelItem(i);
        }
    }
    if (m_reminders.isEmpty())
        hide();
    else if (!m_list->currentItem())
        select(0);
    updateButtons();
}

QList<Reminder> ReminderWindow::reminders() const
{
    return m_reminders;
}

// An index outside the rows finds no item and changes nothing.
void ReminderWindow::select(int index)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(index))
        m_list->setCurrentItem(item);
}

void ReminderWindow::answer(const QString& action)
{
    // With no current item the index is -1, and nothing is sent.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_reminders.size())
        return;
    // A copy: the answer may take the row, and the reminder with it.
    const Reminder chosen = m_reminders.at(row);
    emit answered(chosen, action);
}

// Open, Snooze and Dismiss act on the current row and need one; Dismiss All only needs something
// in the list.
void ReminderWindow::updateButtons()
{
    const bool chosen = m_list->currentItem() != nullptr;
    m_open->setEnabled(chosen);
    m_snooze->setEnabled(chosen);
    m_dismiss->setEnabled(chosen);
    m_dismissAll->setEnabled(!m_reminders.isEmpty());
}
