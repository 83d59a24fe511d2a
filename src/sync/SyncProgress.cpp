/*
 * Builds the dialog the sync command shows while it runs: a label with the command, a read-only
 * output pane and a Cancel button. Output arrives through appendOutput(). Until finish() sets
 * m_finished, Esc and the close box are turned into cancelRequested instead of closing the window.
 */
#include "sync/SyncProgress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// A long sync prints a line per item; the window keeps the recent ones
// rather than growing without end.
constexpr int KeptLines = 5000;
} // namespace

SyncProgress::SyncProgress(const QString& command, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SyncProgress"));
    setWindowTitle(QStringLiteral("Synchronise"));
    auto* layout = new QVBoxLayout(this);
    m_command = new QLabel(QStringLiteral("Running: %1").arg(command), this);
    m_command->setObjectName(QStringLiteral("lblSyncCommand"));
    m_command->setTextFormat(Qt::PlainText);
    m_command->setWordWrap(true);
    layout->addWidget(m_command);

    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("txtSyncOutput"));
    m_output->setAccessibleName(QStringLiteral("Output of the sync command"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Past 5000 lines, the oldest are dropped.
    m_output->setMaximumBlockCount(KeptLines);
    m_output->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_output);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Not auto-default, so pressing Enter in the dialog does not cancel the sync.
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &SyncProgress::cancelRequested);

    resize(620, 360);
}

void SyncProgress::appendOutput(const QString& lines)
{
    QScrollBar* bar = m_output->verticalScrollBar();
    // Measured before inserting, since the new text moves the maximum.
    const bool atEnd = bar->value() == bar->maximum();
    // The cursor moves to the end so text is added there even if the person clicked elsewhere in
    // the output.
    m_output->moveCursor(QTextCursor::End);
    m_output->insertPlainText(lines);
    // Someone scrolled back to read keeps their place.
    if (atEnd)
        bar->setValue(bar->maximum());
}

QString SyncProgress::output() const
{
    return m_output->toPlainText();
}

void SyncProgress::showStopping()
{
    m_command->setText(QStringLiteral("Stopping the sync command..."));
    m_cancel->setEnabled(false);
}

void SyncProgress::finish()
{
    // Set first, so from then on reject and closeEvent let the window close.
    m_finished = true;
    done(QDialog::Accepted);
}

void SyncProgress::reject()
{
    // While the command runs, Esc asks for a stop instead of closing.
    if (m_finished)
        QDialog::reject();
    else
        emit cancelRequested();
}

void SyncProgress::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is refused; the window stays until finish().
    event->ignore();
    emit cancelRequested();
}
