#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QHash>
#include <QStringList>

namespace outlook {
class ContactItem;
} // namespace outlook
class QFormLayout;
class ContactPhotoBox;

// A contact's window: names, company, e-mail and web addresses and the four
// addresses as text on the first page, the seventeen telephone numbers on
// the second, the parts of the name, dates, work, categories, messaging and
// picture on the third, the addresses in their parts on the fourth, the
// notes on the last. Each editor's objectName is the object model's
// property name ("FileAs", "HomeTelephoneNumber", "Birthday", "Body"...).
// The window keeps its size from one opening to the next.
class ContactWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit ContactWindow(std::shared_ptr<outlook::ContactItem> contact,
                           QWidget* parent = nullptr);

    // The editor of a property (a QLineEdit, a QPlainTextEdit for the
    // addresses, messaging and the notes, a ContactDateBox for the dates);
    // nullptr for a name it does not show.
    QWidget* field(const QString& property) const { return m_fields.value(property); }
    ContactPhotoBox* photoBox() const { return m_photo; }

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildTelephonePage();
    QWidget* buildNotesPage();
    void addField(const QString& property, QWidget* editor);
    void setText(const QString& property, const QString& value);
    void addLine(QFormLayout* form, const QString& property, const QString& label);
    QWidget* addAddress(const QString& property);
    QString text(const QString& property) const;

    std::shared_ptr<outlook::ContactItem> m_contact;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QString> m_loaded;
    ContactPhotoBox* m_photo;
    QByteArray m_loadedPhoto;
};
