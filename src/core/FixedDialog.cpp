/*
 * Makes a QDialog modal and fixed-size with only a title bar and close button, using the owner's
 * icon when there is an owner, and sets its font to 8.25 points.
 */
#include "core/FixedDialog.h"

#include <QDialog>
#include <QIcon>

void makeFixedDialog(QDialog& dialog, QWidget* owner, const QSize& size)
{
    if (owner)
        dialog.setWindowIcon(owner->windowIcon());
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setModal(true);
    dialog.setFixedSize(size);
    QFont small = dialog.font();
    small.setPointSizeF(8.25);
    dialog.setFont(small);
}
