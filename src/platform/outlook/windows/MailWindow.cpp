/*
 * Shows a message either as a draft to edit or as a received message to read, and sends drafts.
 * m_draft is fixed in the constructor and decides which fields are read-only, which rows the form
 * shows, and whether Send and Save are enabled; apply and send return at once when it is false.
 * send builds a mailto URL from the fields and opens it with the desktop, unless a setting routes
 * it to sendToOutbox instead. sendToOutbox saves the message, copies the saved file into the
 * store's top Outbox folder and deletes the original. Both successful paths end in
 * discardAndClose.
 */
#include "platform/outlook/windows/MailWindow.h"

#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/MailTo.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

MailWindow::MailWindow(std::shared_ptr<outlook::MailItem> mail, QWidget* parent)
    : ItemWindow(mail, parent), m_mail(std::move(mail)),
      // A message someone sent has a sender; one being written does not yet.
      m_draft(m_mail->fileName().isEmpty() || m_mail->senderName().isEmpty())
{
    setObjectName(QStringLiteral("MailWindow"));
    auto line = [](const QString& name, bool readOnly) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setReadOnly(readOnly);
        return edit;
    };
    m_from = line(QStringLiteral("From"), true);
    m_received = line(QStringLiteral("Received"), true);
    // To and Subject are editable only in a draft; From and Received are always read-only.
    m_to = line(QStringLiteral("To"), !m_draft);
    m_subject = line(QStringLiteral("Subject"), !m_draft);
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));
    m_body->setReadOnly(!m_draft);

    auto* central = new QWidget;
    auto* form = new QFormLayout;
    if (!m_draft) {
        form->addRow(tr("From:"), m_from);
        form->addRow(tr("Received:"), m_received);
    } else {
        // Nothing to show before the message is sent; kept out of the form.
        for (QLineEdit* unused : {m_from, m_received}) {
            // The hidden fields are given central as their parent so that they are destroyed with
            // it. load still fills them.
            unused->setParent(central);
            unused->hide();
        }
    }
    form->addRow(tr("&To:"), m_to);
    form->addRow(tr("S&ubject:"), m_subject);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    m_send = new QAction(QIcon::fromTheme(QStringLiteral("mail-send")), tr("Se&nd"), this);
    m_send->setObjectName(QStringLiteral("Send"));
    m_send->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    m_send->setEnabled(m_draft);
    connect(m_send, &QAction::triggered, this, [this] { send(); });
    // Send goes just before Save in both the tool bar and the item menu.
    toolBar()->insertAction(saveAction(), m_send);
    itemMenu()->insertAction(saveAction(), m_send);
    // Only a draft can be saved.
    saveAction()->setEnabled(m_draft);

    watch(m_to);
    watch(m_subject);
    watch(m_body);
    loadFields();
    resize(620, 460);
}

void MailWindow::load()
{
    m_from->setText(m_mail->senderName());
    m_received->setText(ItemLabels::dateTime(m_mail->receivedTime()));
    m_to->setText(m_mail->to());
    m_subject->setText(m_mail->subject());
    m_body->setPlainText(m_mail->body());
    // What was shown is recorded so that apply can write only the fields that changed.
    m_loadedTo = m_to->text();
    m_loadedSubject = m_subject->text();
    m_loadedBody = m_body->toPlainText();
}

void MailWindow::apply()
{
    // A received message is never written back, whatever the fields hold.
    if (!m_draft)
        return;
    if (m_to->text() != m_loadedTo)
        m_mail->setTo(m_to->text());
    if (m_subject->text() != m_loadedSubject)
        m_mail->setSubject(m_subject->text());
    if (m_body->toPlainText() != m_loadedBody)
        m_mail->setBody(m_body->toPlainText());
}

bool MailWindow::send()
{
    if (!m_draft)
        return false;
    namespace K = SettingKeys;
    // When the setting is absent, the default "No" takes the mailto path.
    if (SettingValues::isYes(
            ReadSetting(K::App::Main, K::Section::Main, K::SendMailToOutbox, QStringLiteral("No"))))
        return sendToOutbox();
    // The URL is built from the fields as they are now, so unsaved edits go with it.
    const QUrl url = MailTo::url(m_to->text(), m_subject->text(), m_body->toPlainText());
    // On failure the window stays open with the text intact, so the person can still save it.
    if (!QDesktopServices::openUrl(url)) {
        tell(tr("Send"), tr("No mail program could take the message. Save it to keep it."));
        return false;
    }
    // The mail program has the message now; what was typed here went with it.
    // It sends nothing by itself, so the person is told where to finish.
    tell(tr("Send"), tr("The message was handed to your mail program: send it from there."));
    discardAndClose();
    return true;
}

bool MailWindow::sendToOutbox()
{
    // This climbs to the topmost folder; for example, a message in Drafts under the store root
    // ends at that root. A message without a parent leaves top null, so there is no Outbox.
    outlook::Folder* home = m_mail->parent();
    outlook::Folder* top = home;
    while (top && top->parent())
        top = top->parent();
    outlook::Folder* outbox = nullptr;
    // mkpath makes the Outbox directory under the top folder if it is not there yet. The folder
    // object is then looked up, and it stays null if it cannot be found.
    if (top && QDir(top->path()).mkpath(QStringLiteral("Outbox")))
        outbox = top->findFolder(QStringLiteral("Outbox"));
    if (!outbox) {
        tell(tr("Send"), tr("There is no Outbox folder to keep the message in. Save it to keep "
                            "it."));
        return false;
    }
    // Saved where it is first: the Outbox then gets the very message the
    // store wrote, with everything the template gave it.
    if (!save())
        return false;
    // kept starts as the draft itself, so a draft already in the Outbox is not copied and the
    // report names its own file.
    std::shared_ptr<outlook::MailItem> kept = m_mail;
    if (m_mail->parent() != outbox) {
        try {
            // The copy is made from the bytes the save just wrote, not from the fields.
            QFile file(m_mail->filePath());
            if (!file.open(QIODevice::ReadOnly))
                throw outlook::OutlookError(file.errorString());
            kept = outlook::MailItem::fromData(outbox, file.readAll(), Clock::now());
            if (!kept)
                throw outlook::OutlookError(tr("The saved message cannot be read back."));
            kept->save();
        } catch (const outlook::OutlookError& error) {
            tell(tr("Send"),
                 tr("The message could not be put in the Outbox; it is saved in \"%1\".\n\n%2")
                     .arg(home->name(), error.message()));
            return false;
        }
        try {
            // The original is deleted only after the copy was saved. A failure here therefore
            // leaves two copies, never none.
            m_mail->Delete();
        } catch (const outlook::OutlookError& error) {
            // The Outbox has it; the other copy is only in the way.
            tell(tr("Send"), tr("The message is in the Outbox, and a copy stayed in \"%1\".\n\n%2")
                                 .arg(home->name(), error.message()));
        }
        // Both folders are announced only when the message moved between them.
        emit ItemChanges::instance().changed(home);
        emit ItemChanges::instance().changed(outbox);
    }
    tell(tr("Send"), tr("The message was not handed to a mail program: it is kept in the Outbox "
                        "folder as \"%1\".")
                         .arg(kept->filePath()));
    discardAndClose();
    return true;
}

void MailWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    // The cast assumes item is a MailItem. m_mail is set before the base call so the two pointers
    // agree.
    m_mail = std::static_pointer_cast<outlook::MailItem>(item);
    ItemWindow::replaceItem(item);
}
