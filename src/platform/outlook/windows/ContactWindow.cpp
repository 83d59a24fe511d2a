/*
 * Edits one contact in a window with five tabbed pages. Each editor is registered in m_fields
 * under its property name, either by the build methods here or through the add callback handed to
 * ContactPages. load copies each property into its editor and records in m_loaded what the editor
 * then shows. apply writes back, in applyOrder's sequence, only the properties whose shown text
 * differs from that record. The picture is handled apart from the fields, through m_photo and
 * m_loadedPhoto compared as bytes, and the window's size is read from settings when it opens and
 * saved when a close is accepted.
 */
#include "platform/outlook/windows/ContactWindow.h"

#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/ContactDateBox.h"
#include "platform/outlook/windows/ContactPages.h"
#include "platform/outlook/windows/ContactPhotoBox.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The four whole-address properties, in the order their editors appear on the first page;
// applyOrder appends this same list.
const QStringList addressProperties{QStringLiteral("BusinessAddress"),
                                    QStringLiteral("HomeAddress"), QStringLiteral("OtherAddress"),
                                    QStringLiteral("MailingAddress")};

// The settings section and key under which the window size is stored as width, "x", height, for
// example "800x600".
const char sizeSection[] = "ContactWindow";
const char sizeKey[] = "Size";

// The order changes are written in. The full name comes before the parts
// of the name, which a changed full name sets (the parts typed then win);
// both come before "File As", which they derive. The mailing address is
// whichever of the others is marked, so it follows them, and an address's
// parts follow its text. E-mail boxes and phone numbers keep their places
// whatever the order.
QStringList applyOrder()
{
    QStringList order{QStringLiteral("FullName"),      QStringLiteral("LastName"),
                      QStringLiteral("FirstName"),     QStringLiteral("MiddleName"),
                      QStringLiteral("Title"),         QStringLiteral("Suffix"),
                      QStringLiteral("FileAs"),        QStringLiteral("CompanyName"),
                      QStringLiteral("Department"),    QStringLiteral("JobTitle"),
                      QStringLiteral("WebPage"),       QStringLiteral("Email1Address"),
                      QStringLiteral("Email2Address"), QStringLiteral("Email3Address")};
    order += addressProperties;
    // Appends the fifteen address parts kind by kind, from "BusinessAddressStreet" to
    // "OtherAddressCountry", so that they follow the whole addresses.
    for (const char* kind : {"Business", "Home", "Other"})
        for (const char* part : {"Street", "City", "State", "PostalCode", "Country"})
            order.append(QLatin1String(kind) + QStringLiteral("Address") + QLatin1String(part));
    order += outlook::ContactItem::telephoneProperties();
    order += QStringList{QStringLiteral("NickName"),
                         QStringLiteral("Birthday"),
                         QStringLiteral("Anniversary"),
                         QStringLiteral("Categories"),
                         QStringLiteral("OfficeLocation"),
                         QStringLiteral("ManagerName"),
                         QStringLiteral("AssistantName"),
                         QStringLiteral("IMAddress"),
                         QStringLiteral("Body")};
    return order;
}

} // namespace

ContactWindow::ContactWindow(std::shared_ptr<outlook::ContactItem> contact, QWidget* parent)
    : ItemWindow(contact, parent), m_contact(std::move(contact)), m_photo(new ContactPhotoBox)
{
    setObjectName(QStringLiteral("ContactWindow"));
    // The photo box is not in m_fields, so its changed signal is wired here to mark the window
    // modified.
    connect(m_photo, &ContactPhotoBox::changed, this, &ContactWindow::markModified);
    // Lets the page builders outside the class register editors through the private addField.
    const auto add = [this](const QString& property, QWidget* editor) {
        addField(property, editor);
    };
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("Pages"));
    tabs->addTab(buildGeneralPage(), tr("&General"));
    tabs->addTab(buildTelephonePage(), tr("&Telephones"));
    tabs->addTab(ContactPages::details(add, m_photo), tr("&Details"));
    tabs->addTab(ContactPages::addresses(add), tr("Addre&sses"));
    tabs->addTab(buildNotesPage(), tr("&Notes"));
    setCentralWidget(tabs);
    // Runs only once all five pages have been built, so every editor is already in m_fields.
    loadFields();
    // A stored "800x600" gives 800 and 600. A missing or malformed value gives zeros through
    // toInt, and zeros or any size under 200 by 150 make the window fall back to 720 by 560.
    const QStringList size =
        ReadSetting(SettingKeys::App::Main, sizeSection, sizeKey).split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    if (width >= 200 && height >= 150)
        resize(width, height);
    else
        resize(720, 560);
}

void ContactWindow::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close, so the size is saved only when the event is accepted in
    // the end.
    ItemWindow::closeEvent(event);
    if (event->isAccepted())
        WriteSetting(SettingKeys::App::Main, sizeSection, sizeKey,
                     QStringLiteral("%1x%2").arg(width()).arg(height()));
}

void ContactWindow::addField(const QString& property, QWidget* editor)
{
    // A later registration under the same property replaces the earlier editor in the hash.
    m_fields.insert(property, editor);
    // Text editors are watched for edits through watch, and date boxes report edits through their
    // own changed signal. Any other kind of editor is only recorded.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        watch(line);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        watch(plain);
    else if (auto* date = qobject_cast<ContactDateBox*>(editor))
        connect(date, &ContactDateBox::changed, this, &ContactWindow::markModified);
}

// QFormLayout::addRow with a string creates the label itself and makes the edit its buddy, so no
// QLabel is built here.
void ContactWindow::addLine(QFormLayout* form, const QString& property, const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(property);
    form->addRow(label, edit);
    m_fields.insert(property, edit);
    watch(edit);
}

// Address editors are five text lines plus 12 pixels high and get no label here; the caller places
// each one and sets its buddy.
QWidget* ContactWindow::addAddress(const QString& property)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(property);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 5 + 12);
    m_fields.insert(property, edit);
    watch(edit);
    return edit;
}

QWidget* ContactWindow::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* names = new QGroupBox(tr("Name"));
    auto* nameForm = new QFormLayout(names);
    addLine(nameForm, QStringLiteral("FullName"), tr("F&ull name:"));
    addLine(nameForm, QStringLiteral("FileAs"), tr("File &as:"));
    addLine(nameForm, QStringLiteral("JobTitle"), tr("&Job title:"));
    addLine(nameForm, QStringLiteral("CompanyName"), tr("C&ompany:"));

    auto* internet = new QGroupBox(tr("Internet"));
    auto* internetForm = new QFormLayout(internet);
    addLine(internetForm, QStringLiteral("Email1Address"), tr("&E-mail:"));
    addLine(internetForm, QStringLiteral("Email2Address"), tr("E-mail &2:"));
    addLine(internetForm, QStringLiteral("Email3Address"), tr("E-mail &3:"));
    addLine(internetForm, QStringLiteral("WebPage"), tr("&Web page:"));

    auto* addresses = new QGroupBox(tr("Addresses"));
    auto* addressGrid = new QGridLayout(addresses);
    const QStringList labels{tr("&Business:"), tr("&Home:"), tr("O&ther:"), tr("&Mailing:")};
    // The labels run in parallel with addressProperties. The four label and edit pairs fill a
    // two-by-two grid: i = 3 (Mailing) goes to row 1, with its label in column 2 and its edit in
    // column 3.
    for (int i = 0; i < addressProperties.size(); ++i) {
        auto* label = new QLabel(labels.at(i));
        QWidget* edit = addAddress(addressProperties.at(i));
        label->setBuddy(edit);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        addressGrid->addWidget(label, i / 2, (i % 2) * 2);
        addressGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    // Only the edit columns, 1 and 3, take extra width.
    addressGrid->setColumnStretch(1, 1);
    addressGrid->setColumnStretch(3, 1);

    grid->addWidget(names, 0, 0);
    grid->addWidget(internet, 0, 1);
    grid->addWidget(addresses, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* ContactWindow::buildTelephonePage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Gives each property its own row, with the label in the given column and the edit in the next
    // one, then registers and watches the edit.
    auto place = [&](const QStringList& properties, int column) {
        for (int row = 0; row < properties.size(); ++row) {
            const QString& property = properties.at(row);
            auto* edit = new QLineEdit;
            edit->setObjectName(property);
            auto* label = new QLabel(ItemLabels::telephone(property) + QLatin1Char(':'));
            label->setBuddy(edit);
            grid->addWidget(label, row, column);
            grid->addWidget(edit, row, column + 1);
            m_fields.insert(property, edit);
            watch(edit);
        }
    };
    // Work numbers on the left, the others on the right.
    const QStringList& phones = ItemLabels::telephoneOrder();
    // The first nine numbers of ItemLabels::telephoneOrder fill columns 0 and 1 and the rest fill
    // columns 3 and 4. Column 2 is a 24-pixel gap between them, and row 9, just below the first
    // nine rows, takes the spare height.
    place(phones.mid(0, 9), 0);
    place(phones.mid(9), 3);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(9, 1);
    return page;
}

QWidget* ContactWindow::buildNotesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* body = new QPlainTextEdit;
    body->setObjectName(QStringLiteral("Body"));
    layout->addWidget(body);
    m_fields.insert(QStringLiteral("Body"), body);
    watch(body);
    return page;
}

QString ContactWindow::text(const QString& property) const
{
    // A property with no editor finds nullptr, every cast then fails and the result is empty.
    QWidget* w = m_fields.value(property);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* date = qobject_cast<ContactDateBox*>(w))
        return date->date().toString(Qt::ISODate);
    return {};
}

void ContactWindow::setText(const QString& property, const QString& value)
{
    QWidget* w = m_fields.value(property);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(value);
    else if (auto* date = qobject_cast<ContactDateBox*>(w))
        date->setDate(QDate::fromString(value, Qt::ISODate));
}

void ContactWindow::load()
{
    // m_loaded is rebuilt from scratch so that a reload is compared against the new values.
    m_loaded.clear();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        setText(it.key(), m_contact->property(it.key()));
        // What the editor shows, not the raw value, so that an editor's own
        // tidying (line ends) is not taken for a change.
        m_loaded.insert(it.key(), text(it.key()));
    }
    // setPhoto emits nothing, so loading the picture does not mark the window modified.
    m_loadedPhoto = m_contact->photo();
    m_photo->setPhoto(m_loadedPhoto);
}

void ContactWindow::apply()
{
    // The order is built once, on the first apply in any contact window.
    static const QStringList order = applyOrder();
    for (const QString& property : order) {
        const QString value = text(property);
        // A property in the order that has no editor reads as empty both now and in m_loaded, so
        // it is never written.
        if (value != m_loaded.value(property))
            m_contact->setProperty(property, value);
    }
    // The bytes themselves are compared, so a picture left alone is not written back.
    if (m_photo->photo() != m_loadedPhoto)
        m_contact->setPhoto(m_photo->photo());
}

void ContactWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    // Assumes the replacement item is a contact. m_contact is set before the base call so that
    // load and apply, which read m_contact, see the new item if that call reaches them.
    m_contact = std::static_pointer_cast<outlook::ContactItem>(item);
    ItemWindow::replaceItem(item);
}
