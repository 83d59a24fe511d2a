/*
 * Builds the About box: a picture beside a rich-text label and one OK button that accepts the
 * dialog. The label gives the program title, the maker, a support line when a contact is set, and
 * the running Qt version from qVersion. All of the text is read from AppInfo once, at
 * construction.
 */
#include "frame/AboutDialog.h"

#include "core/AppInfo.h"
#include "core/Pictures.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + AppInfo::programTitle());

    auto* picture = new QLabel(this);
    picture->setPixmap(Pictures::pixmap(QStringLiteral("Rocket"), QSize(64, 64)));

    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("lblAbout"));
    text->setTextFormat(Qt::RichText);
    text->setOpenExternalLinks(true);
    // The support line only when an address is set: better none than one
    // that reaches nobody.
    const QString contact = AppInfo::supportContact().toHtmlEscaped();
    const QString support =
        contact.isEmpty()
            ? QString()
            : QStringLiteral("<br>Support: <a href=\"mailto:%1\">%1</a>").arg(contact);
    text->setText(
        QStringLiteral("<h2>%1</h2><p>Your contacts, tasks, calendar, inbox and journal in one "
                       "window,<br>with a notes database for every contact, letters, envelopes "
                       "and<br>the Zorbel! sales-opportunity tracker.</p>"
                       "<p>%2%3</p>"
                       "<p>Built with Qt %4.</p>")
            .arg(AppInfo::programTitle().toHtmlEscaped(), AppInfo::makerName().toHtmlEscaped(),
                 support, QString::fromLatin1(qVersion())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
