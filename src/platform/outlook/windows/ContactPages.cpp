/*
 * Builds the contact window's Details and Addresses pages as plain widget trees. Each editor is
 * handed to the caller's AddField callback under its property name, which is also set as the
 * editor's objectName. The pages keep no state of their own: loading, watching and writing the
 * values is left to whoever receives the callbacks. Both pages lay their group boxes out in a
 * two-column grid and give the stretch to the third row, so spare height collects below the boxes
 * rather than between the fields.
 */
#include "platform/outlook/windows/ContactPages.h"

#include "platform/outlook/windows/ContactDateBox.h"
#include "platform/outlook/windows/ContactPhotoBox.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ContactPages {

namespace {

// Translates in the "ContactWindow" context, the same context the window's own tr() calls use, so
// these strings are translated together with the window's.
QString tr(const char* text)
{
    return QCoreApplication::translate("ContactWindow", text);
}

// Adds one labelled single-line row. The label is made the edit's buddy so that its mnemonic
// focuses the edit. The row goes into the form and add is told of the editor before it is
// returned, which lets the caller add extras such as a placeholder.
QLineEdit* line(QFormLayout* form, const AddField& add, const QString& property,
                const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(property);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    add(property, edit);
    return edit;
}

} // namespace

QWidget* details(const AddField& add, ContactPhotoBox* photo)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    // Mnemonics here avoid the page tabs' letters (G, T, D, S, N).
    auto* name = new QGroupBox(tr("Name"));
    auto* nameForm = new QFormLayout(name);
    line(nameForm, add, QStringLiteral("Title"), tr("Tit&le:"));
    line(nameForm, add, QStringLiteral("FirstName"), tr("&First name:"));
    line(nameForm, add, QStringLiteral("MiddleName"), tr("&Middle name:"));
    line(nameForm, add, QStringLiteral("LastName"), tr("L&ast name:"));
    line(nameForm, add, QStringLiteral("Suffix"), tr("Suffi&x:"));
    line(nameForm, add, QStringLiteral("NickName"), tr("Nic&kname:"));

    auto* work = new QGroupBox(tr("Work"));
    auto* workForm = new QFormLayout(work);
    line(workForm, add, QStringLiteral("Department"), tr("De&partment:"));
    line(workForm, add, QStringLiteral("OfficeLocation"), tr("&Office:"));
    line(workForm, add, QStringLiteral("ManagerName"), tr("Manage&r:"));
    line(workForm, add, QStringLiteral("AssistantName"), tr("Ass&istant:"));

    auto* more = new QGroupBox(tr("Dates and more"));
    auto* moreForm = new QFormLayout(more);
    // The date boxes carry their label in their own check box, so each takes a whole form row with
    // no separate caption.
    auto* birthday = new ContactDateBox(QStringLiteral("Birthday"), tr("&Birthday"));
    moreForm->addRow(birthday);
    add(QStringLiteral("Birthday"), birthday);
    auto* anniversary = new ContactDateBox(QStringLiteral("Anniversary"), tr("Anni&versary"));
    moreForm->addRow(anniversary);
    add(QStringLiteral("Anniversary"), anniversary);
    QLineEdit* categories = line(moreForm, add, QStringLiteral("Categories"), tr("&Categories:"));
    categories->setPlaceholderText(tr("separated by commas"));
    // Messaging addresses are free text, one per line. Tab changes focus, so pressing Tab leaves
    // the box instead of inserting a tab character.
    auto* im = new QPlainTextEdit;
    im->setObjectName(QStringLiteral("IMAddress"));
    im->setTabChangesFocus(true);
    im->setPlaceholderText(tr("one a line, e.g. xmpp:ann@example.org"));
    // The box is three text lines plus 12 pixels high; with a line spacing of 16 pixels that makes
    // it 60 pixels.
    im->setFixedHeight(im->fontMetrics().lineSpacing() * 3 + 12);
    auto* imLabel = new QLabel(tr("Instant m&essaging:"));
    imLabel->setBuddy(im);
    moreForm->addRow(imLabel, im);
    add(QStringLiteral("IMAddress"), im);

    // The photo box is only placed here and is not passed to add; the caller created it and keeps
    // its own hold on it.
    auto* picture = new QGroupBox(tr("Picture"));
    auto* pictureLayout = new QGridLayout(picture);
    pictureLayout->addWidget(photo, 0, 0);

    grid->addWidget(name, 0, 0);
    grid->addWidget(work, 0, 1);
    grid->addWidget(more, 1, 0);
    grid->addWidget(picture, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* addresses(const AddField& add)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // kinds runs in parallel with titles, and parts with labels: the same index picks a property
    // piece and its translated caption.
    const QStringList kinds{QStringLiteral("Business"), QStringLiteral("Home"),
                            QStringLiteral("Other")};
    const QStringList titles{tr("Business"), tr("Home"), tr("Other")};
    // The same letters in each group: pressing one again moves to the next
    // group's field of that name.
    const QStringList parts{QStringLiteral("Street"), QStringLiteral("City"),
                            QStringLiteral("State"), QStringLiteral("PostalCode"),
                            QStringLiteral("Country")};
    const QStringList labels{tr("Str&eet:"), tr("C&ity:"), tr("&Region:"), tr("&Postal code:"),
                             tr("Co&untry:")};
    for (int k = 0; k < kinds.size(); ++k) {
        auto* box = new QGroupBox(titles.at(k));
        auto* form = new QFormLayout(box);
        for (int p = 0; p < parts.size(); ++p) {
            // The property name is put together from its pieces: kind "Home" and part "City" give
            // "HomeAddressCity".
            const QString property = kinds.at(k) + QStringLiteral("Address") + parts.at(p);
            if (parts.at(p) == QLatin1String("Street")) {
                // Streets may take more than one line.
                auto* street = new QPlainTextEdit;
                street->setObjectName(property);
                street->setTabChangesFocus(true);
                // The street box is two text lines plus 12 pixels high, against the single line of
                // the other parts.
                street->setFixedHeight(street->fontMetrics().lineSpacing() * 2 + 12);
                auto* caption = new QLabel(labels.at(p));
                caption->setBuddy(street);
                form->addRow(caption, street);
                add(property, street);
            } else {
                line(form, add, property, labels.at(p));
            }
        }
        // The three boxes fill a two-column grid row by row: Business at (0, 0), Home at (0, 1)
        // and Other at (1, 0).
        grid->addWidget(box, k / 2, k % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

} // namespace ContactPages
