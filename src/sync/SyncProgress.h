#pragma once

#include <QDialog>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window shown while the sync command runs: the command, its output as
// it comes, and Cancel. Closing it by Esc or the close box asks for the same
// stop as Cancel; it goes away only when the command has ended (finish()).
//
// Child objectNames: lblSyncCommand, txtSyncOutput, cmdCancel.
class SyncProgress final : public QDialog
{
    Q_OBJECT
public:
    explicit SyncProgress(const QString& command, QWidget* parent = nullptr);

    void appendOutput(const QString& lines);
    QString output() const;
    // Cancel was taken: the command is being stopped.
    void showStopping();
    // The command has ended: the window closes for good.
    void finish();

    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_command;
    QPlainTextEdit* m_output;
    QPushButton* m_cancel;
    bool m_finished = false;
};
