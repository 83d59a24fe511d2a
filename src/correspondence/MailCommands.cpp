#include "correspondence/MailCommands.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/ToolButtons.h"
#include "correspondence/CorrespondenceLogging.h"
#include "frame/MainForm.h"
#include "frame/MainFormControls.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/Templates.h"
#include "session/OutlookSession.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

namespace K = SettingKeys;

// The rows of the e-mail kind list that hold addresses; the last one shows
// the web page, which no message can be sent to.
constexpr int EmailRows = 3;

} // namespace

MailCommands::MailCommands(MainForm& form, OutlookSession& session, NotesSubsystem& notes,
                           CurrentContact& current, QObject* parent)
    : QObject(parent), m_form(form), m_session(session), m_notes(notes), m_current(current)
{}

void MailCommands::attach()
{
    m_form.menus().connectItem(MenuItem::ContactsEmail, this, &MailCommands::compose);
    m_form.setToolCommand(Tool::EmailContact, [this] { compose(); });
    m_form.menus().connectItem(MenuItem::FilesTemplates, this, &MailCommands::chooseTemplate);
}

QString MailCommands::templatePath()
{
    const QString setting =
        ReadSetting(K::App::Main, K::Section::Main, K::InboxTemplateFile, QString());
    if (!setting.isEmpty())
        return setting;
    // Named in the data folder even when it ships nowhere, so that a message
    // can say where it was looked for.
    const QString shipped = AppPaths::dataFile(outlook::Templates::inbox());
    return shipped.isEmpty() ? QDir(AppPaths::dataFolder()).filePath(outlook::Templates::inbox())
                             : shipped;
}

QString MailCommands::templateFolder()
{
    const QString setting =
        ReadSetting(K::App::Main, K::Section::Main, K::InboxTemplateFile, QString());
    if (!setting.isEmpty())
        return AppPaths::folderOf(setting);
    // The folder that holds None.oft, the way back to no template.
    const QString none = AppPaths::dataFile(outlook::Templates::noneMail());
    return none.isEmpty() ? QDir(AppPaths::dataFolder()).filePath(QStringLiteral("eMail Templates"))
                          : QFileInfo(none).absolutePath();
}

QString MailCommands::recipient(const QString& fullName, const QString& address, bool withName)
{
    if (!withName || address.isEmpty() || fullName.isEmpty())
        return address;
    return fullName + QStringLiteral("[smtp:") + address + QLatin1Char(']');
}

void MailCommands::warn(const QString& message)
{
    Dialogs::instance().notice(&m_form, QMessageBox::Warning, AppInfo::programTitle(), message,
                               QMessageBox::Ok, QMessageBox::Ok);
}

void MailCommands::compose()
{
    m_notes.pane().CheckEdits();
    if (!m_notes.pane().contactSelected())
        return;

    const MainFormControls& c = m_form.controls();
    const QString address =
        c.cboEmail->currentIndex() < EmailRows ? c.eMailAddress->text().trimmed() : QString();
    const bool withName = SettingValues::isYes(
        ReadSetting(K::App::Main, K::Section::Main, K::FullNameOnEmail, QStringLiteral("Yes")));
    const QString to = recipient(m_current.fullName, address, withName);

    const QString file = templatePath();
    outlook::Application* application = m_session.application();
    std::shared_ptr<outlook::MailItem> mail;
    try {
        if (!application)
            throw outlook::OutlookError(QStringLiteral("There is no open store."));
        mail = application->createMailFromTemplate(file, m_session.inboxFolder());
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcCorrespondence) << "no mail from" << file << ":" << error.message();
        warn(QStringLiteral("Kestrova cannot make a new e-mail from the template file \"%1\". "
                            "Choose another one with \"Select eMail Template\".\n\n%2")
                 .arg(file, error.message()));
        return;
    }
    // The template gives the message its form; what it says is the person's
    // to write.
    mail->setSubject(QString());
    mail->setBody(QString());
    // Emptied first: a recipient text the mail library cannot take would
    // otherwise leave the template's own recipient in place.
    mail->setTo(QString());
    mail->setTo(to);
    // A message file keeps standard addresses only: where the name-and-address
    // form does not survive, the same name and address go in the standard form.
    if (!address.isEmpty() && !mail->to().contains(address))
        mail->setTo(outlook::MailItem::mailbox(m_current.fullName, address));
    try {
        application->displayItem(mail);
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcCorrespondence) << "mail not shown:" << error.message();
        warn(QStringLiteral("The new e-mail cannot be shown.\n\n%1").arg(error.message()));
    }
}

void MailCommands::chooseTemplate()
{
    const QString start = QDir(templateFolder()).filePath(QStringLiteral("None"));
    const QString chosen = Dialogs::instance().openFileName(&m_form, chooserTitle(), start,
                                                            QStringLiteral("Templates (*.oft)"));
    if (chosen.isEmpty())
        return;
    const QString name = MainForm::emailTemplateName(chosen);
    QString setting;
    if (name != QLatin1String("None") && name != QLatin1String(" ")) {
        // Kept only when it can be read, so the next message is not lost to
        // a file that is not there.
        if (!QFileInfo(chosen).isFile() || !QFileInfo(chosen).isReadable()) {
            warn(QStringLiteral("The template file \"%1\" cannot be read. The e-mail template "
                                "stays as it was.")
                     .arg(chosen));
            return;
        }
        setting = chosen;
    }
    if (!WriteSetting(K::App::Main, K::Section::Main, K::InboxTemplateFile, setting)) {
        warn(QStringLiteral("The choice of e-mail template could not be stored."));
        return;
    }
    m_form.showEmailTemplateName(setting);
}
