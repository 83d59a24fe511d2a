#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QHash>
#include <QStringList>

namespace outlook {
class ContactItem;
} // namespace outlook
class QFormLayout;

// A contact's window: names, company, e-mail and web addresses and the four
// addresses on the first page, the seventeen telephone numbers on the
// second, the notes on the third. Each editor's objectName is the object
// model's property name ("FileAs", "HomeTelephoneNumber", "Body"...).
class ContactWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit ContactWindow(std::shared_ptr<outlook::ContactItem> contact,
                           QWidget* parent = nullptr);

    // The editor of a property (a QLineEdit, or a QPlainTextEdit for the
    // addresses and the notes); nullptr for a name it does not show.
    QWidget* field(const QString& property) const { return m_fields.value(property); }

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildTelephonePage();
    QWidget* buildNotesPage();
    void addLine(QFormLayout* form, const QString& property, const QString& label);
    QWidget* addAddress(const QString& property);
    QString text(const QString& property) const;

    std::shared_ptr<outlook::ContactItem> m_contact;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QString> m_loaded;
};
