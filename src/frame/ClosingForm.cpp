/*
 * Builds a fixed-size notice window that has a title bar but no buttons, a grey background and a
 * large dark-red bold italic serif message, centred over its owner's frame. It is shown while
 * shutdown work runs. message is static, so the text can be read without creating the form.
 */
#include "frame/ClosingForm.h"

#include "core/AppInfo.h"
#include "core/Twips.h"

#include <QIcon>
#include <QLabel>

ClosingForm::ClosingForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ClosingForm"));
    setWindowTitle(AppInfo::programTitle());
    if (owner)
        setWindowIcon(owner->windowIcon());
    // The form's size and the label's place are given in twips and turned into pixels by the Twips
    // helpers.
    setFixedSize(twipsSize(8010, 1515));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(grey);
    setAutoFillBackground(true);

    auto* label = new QLabel(message(), this);
    label->setObjectName(QStringLiteral("lblClosing"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont serif(QStringLiteral("serif"));
    serif.setStyleHint(QFont::Serif);
    serif.setPointSizeF(21.75);
    serif.setBold(true);
    serif.setItalic(true);
    label->setFont(serif);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    label->setPalette(red);
    label->setGeometry(twipsRect(120, 60, 7770, 1395));

    if (owner) {
        const QRect outer = owner->frameGeometry();
        // Moves this form's centre onto the centre of the owner's outer frame. With no owner it
        // stays where the window system puts it.
        move(outer.center() - rect().center());
    }
}

QString ClosingForm::message()
{
    return QStringLiteral("Closing Kestrova   ...   This will take a moment if MS Outlook was not "
                          "running.\"");
}
