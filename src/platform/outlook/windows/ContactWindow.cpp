#include "platform/outlook/windows/ContactWindow.h"

#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QStringList addressProperties{QStringLiteral("BusinessAddress"),
                                    QStringLiteral("HomeAddress"), QStringLiteral("OtherAddress"),
                                    QStringLiteral("MailingAddress")};

// The order changes are written in. The full name comes before "File As",
// which it derives; the mailing address is whichever of the others is
// marked, so it follows them. E-mail boxes and phone numbers keep their
// places whatever the order.
QStringList applyOrder()
{
    QStringList order{QStringLiteral("FullName"),      QStringLiteral("FileAs"),
                      QStringLiteral("CompanyName"),   QStringLiteral("JobTitle"),
                      QStringLiteral("WebPage"),       QStringLiteral("Email1Address"),
                      QStringLiteral("Email2Address"), QStringLiteral("Email3Address")};
    order += addressProperties;
    order += outlook::ContactItem::telephoneProperties();
    order.append(QStringLiteral("Body"));
    return order;
}

} // namespace

ContactWindow::ContactWindow(std::shared_ptr<outlook::ContactItem> contact, QWidget* parent)
    : ItemWindow(contact, parent), m_contact(std::move(contact))
{
    setObjectName(QStringLiteral("ContactWindow"));
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("Pages"));
    tabs->addTab(buildGeneralPage(), tr("&General"));
    tabs->addTab(buildTelephonePage(), tr("&Telephones"));
    tabs->addTab(buildNotesPage(), tr("&Notes"));
    setCentralWidget(tabs);
    loadFields();
    resize(720, 560);
}

void ContactWindow::addLine(QFormLayout* form, const QString& property, const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(property);
    form->addRow(label, edit);
    m_fields.insert(property, edit);
    watch(edit);
}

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
    for (int i = 0; i < addressProperties.size(); ++i) {
        auto* label = new QLabel(labels.at(i));
        QWidget* edit = addAddress(addressProperties.at(i));
        label->setBuddy(edit);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        addressGrid->addWidget(label, i / 2, (i % 2) * 2);
        addressGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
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
    QWidget* w = m_fields.value(property);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return {};
}

void ContactWindow::load()
{
    m_loaded.clear();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString value = m_contact->property(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            line->setText(value);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(it.value()))
            plain->setPlainText(value);
        // What the editor shows, not the raw value, so that an editor's own
        // tidying (line ends) is not taken for a change.
        m_loaded.insert(it.key(), text(it.key()));
    }
}

void ContactWindow::apply()
{
    static const QStringList order = applyOrder();
    for (const QString& property : order) {
        const QString value = text(property);
        if (value != m_loaded.value(property))
            m_contact->setProperty(property, value);
    }
}

void ContactWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    m_contact = std::static_pointer_cast<outlook::ContactItem>(item);
    ItemWindow::replaceItem(item);
}
