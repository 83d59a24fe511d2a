/*
 * Implements Dialogs with modal windows that block in their own event loop until closed and report
 * only the result. A cancelled or lost window leaves the caller's font, colour or printer as it
 * was.
 */
#pragma once

#include "core/Dialogs.h"

// The dialogs a person sees: the program's MessageBox and Qt's standard
// message, file, font, colour and print dialogs.
class QtDialogs final : public Dialogs
{
public:
    MessageBoxAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) override;
    QMessageBox::StandardButton notice(QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton) override;
    // Returns the index of the clicked choice; cancelIndex comes back for Esc, for the cancel
    // button and when no choice was made.
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& choices, int cancelIndex) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    bool chooseFont(QWidget* parent, QFont& font, const QString& title) override;
    bool chooseColour(QWidget* parent, QColor& colour, const QString& title) override;
    bool printerSetup(QWidget* parent, QPrinter& printer) override;
    bool chooseFontAndColour(QWidget* parent, FontChoice& choice, const QString& title) override;
    bool chooseBasicColour(QWidget* parent, QColor& colour, const QString& title) override;
};
