/*
 * Runs each modal dialog the program needs: questions through its own MessageBox, notices through
 * QMessageBox, and file, font, colour and printer choices through Qt's dialogs. Every call returns
 * only after its window has closed. Font and colour are written into the caller's value only when
 * the person accepted; otherwise it is left as it was.
 */
#include "QtDialogs.h"

#include "MessageBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPointer>
#include <QPrintDialog>

MessageBoxAnswer QtDialogs::messageBox(QWidget* parent, const MessageBoxRequest& request)
{
    // A fresh window for every question, so nothing of the previous one
    // (grown frame, moved input field, focus) carries over. Held by a guarded
    // pointer: the owner may be destroyed while the window is open.
    QPointer<MessageBox> box = new MessageBox(parent);
    box->setRequest(request);
    box->exec();
    // A null guarded pointer means the box was destroyed while open, so the answer is Cancel with
    // no input.
    if (!box)
        return {QStringLiteral("Cancel"), std::nullopt};
    MessageBoxAnswer answer{box->answer(), box->input()};
    delete box;
    if (parent)
        parent->window()->update();
    return answer;
}

QMessageBox::StandardButton QtDialogs::notice(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    box->setDefaultButton(defaultButton);
    const int result = box->exec();
    // If the parent destroyed the box during exec, the guarded pointer is null and this delete
    // does nothing; the button code from exec is still returned.
    delete box;
    return QMessageBox::StandardButton(result);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

bool QtDialogs::chooseFont(QWidget* parent, QFont& font, const QString& title)
{
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, font, parent, title);
    if (accepted)
        font = chosen;
    return accepted;
}

bool QtDialogs::chooseColour(QWidget* parent, QColor& colour, const QString& title)
{
    const QColor chosen = QColorDialog::getColor(colour, parent, title);
    // An invalid colour is what the dialog returns on cancel, so the caller's colour is kept.
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

bool QtDialogs::printerSetup(QWidget* parent, QPrinter& printer)
{
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    // Only Accepted counts; any other close returns false.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return accepted;
}
