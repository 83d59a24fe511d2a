/*
 * Implements the Application object over one PimStore rooted at storeRoot. It offers that store as
 * the only namespace, picks default folders by item kind inside the store named "Personal Folders"
 * or else the first, creates blank items from numeric types, and builds new items from template
 * files with fresh identifiers. A template item is built twice: first without a folder to learn
 * its kind, then into the chosen folder. Display and print requests go to the installed Presenter;
 * a missing item, folder or presenter is reported by throwing OutlookError.
 */
#include "platform/outlook/Application.h"

#include "core/Clock.h"
#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/ItemWindowRegistry.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/OutlookLogging.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/Presenter.h"
#include "platform/outlook/VCard.h"

#include <KMime/Message>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace outlook {

namespace {

const QString defaultStoreName = QStringLiteral("Personal Folders");

QString freshUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString utc(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

bool isItemComponent(const QString& name)
{
    const QString c = name.trimmed().toUpper();
    return c == QLatin1String("VTODO") || c == QLatin1String("VEVENT") ||
           c == QLatin1String("VJOURNAL");
}

QString notAnItem(const QString& path)
{
    return QStringLiteral("The template \"%1\" holds no contact, task, appointment, journal "
                          "entry or e-mail message.")
        .arg(path);
}

// Returns null when the data is not a vCard; the new contact gets a fresh UID, so contacts made
// from one template never share one.
std::shared_ptr<Item> contactFrom(const QByteArray& data, Folder* folder)
{
    std::optional<VCard> card = VCard::parse(data);
    if (!card)
        return nullptr;
    card->setText(QStringLiteral("UID"), freshUid());
    // The template's revision stamp would date the new contact.
    card->setText(QStringLiteral("REV"), QString());
    return ContactItem::fromData(folder, card->serialize());
}

// Gives the first task, event or journal entry a new UID and stamp, keeping
// every other line (time zones, alarms, categories) as the template has it.
std::shared_ptr<Item> calendarFrom(const QByteArray& data, Folder* folder)
{
    std::optional<QList<VCardLine>> lines = VCard::parseContentLines(data);
    if (!lines)
        return nullptr;
    // Depth 1 is the VCALENDAR and depth 2 its components; the first VTODO, VEVENT or VJOURNAL
    // there is the item, and the scan stops at its END. UID and DTSTAMP count only directly inside
    // it, not in a nested VALARM at depth 3.
    int depth = 0, begin = -1, end = -1, uidAt = -1, stampAt = -1;
    for (int i = 0; i < lines->size() && end < 0; ++i) {
        const VCardLine& line = lines->at(i);
        if (line.name == QLatin1String("BEGIN")) {
            if (++depth == 2 && begin < 0 && isItemComponent(line.value))
                begin = i;
        } else if (line.name == QLatin1String("END")) {
            if (depth-- == 2 && begin >= 0)
                end = i;
        } else if (depth == 2 && begin >= 0) {
            if (line.name == QLatin1String("UID") && uidAt < 0)
                uidAt = i;
            else if (line.name == QLatin1String("DTSTAMP") && stampAt < 0)
                stampAt = i;
        }
    }
    if (begin < 0 || end < 0)
        return nullptr;
    // Replaces the line at `at` with a bare one, dropping its parameters, or for -1 inserts it
    // right after the component's BEGIN and moves end along.
    auto put = [&](int at, const QString& name, const QString& value) {
        VCardLine line;
        line.name = name;
        line.value = value;
        if (at >= 0) {
            (*lines)[at] = line;
        } else {
            lines->insert(begin + 1, line);
            ++end;
        }
    };
    put(uidAt, QStringLiteral("UID"), VCard::escape(freshUid()));
    // Inserting a missing UID after BEGIN pushes an existing DTSTAMP down one: with BEGIN at 1 and
    // DTSTAMP at 3, the UID goes to 2 and the stamp is at 4. Without either, the stamp goes in
    // after BEGIN, ahead of the UID.
    put(stampAt < 0 ? -1 : stampAt + (uidAt < 0 ? 1 : 0), QStringLiteral("DTSTAMP"),
        utc(Clock::now()));
    QByteArray text;
    // Every line is serialized anew, unchanged ones too, each ended with CRLF when the serializer
    // left no break.
    for (const VCardLine& line : std::as_const(*lines)) {
        text += VCard::serializeLine(line, QStringLiteral("2.0"));
        if (!text.endsWith('\n'))
            text += "\r\n";
    }
    return CalendarItem::fromData(folder, text);
}

std::shared_ptr<Item> mailFrom(const QByteArray& data, Folder* folder)
{
    // MailItem reads anything that starts with a header; check that here
    // too, so that a stray text file is refused rather than taken as a body.
    if (!MailItem::fromData(folder, data, QDateTime()))
        return nullptr;
    // KMime works on bare LF, hence the conversions in and out; the copy gets a Message-ID built
    // from a fresh UUID and the current date.
    KMime::Message message;
    message.setContent(KMime::CRLFtoLF(data));
    message.parse();
    const QString id = freshUid() + QStringLiteral("@kestrova.invalid");
    message.messageID()->from7BitString("<" + id.toUtf8() + ">");
    message.date()->setDateTime(Clock::now());
    message.assemble();
    return MailItem::fromData(folder, KMime::LFtoCRLF(message.encodedContent()), Clock::now());
}

// Only appointments, contacts and tasks can be made blank; any other number, mail and journal
// included, gives nothing and createItem throws.
std::optional<ItemKind> kindOfType(int type)
{
    switch (type) {
    case int(ItemKind::Appointment):
        return ItemKind::Appointment;
    case int(ItemKind::Contact):
        return ItemKind::Contact;
    case int(ItemKind::Task):
        return ItemKind::Task;
    default:
        return std::nullopt;
    }
}

Presenter& presenter()
{
    Presenter* p = Presenter::installed();
    if (!p)
        throw OutlookError(QStringLiteral("no display"));
    return *p;
}

} // namespace

Application::Application(const QString& storeRoot) : m_store(std::make_unique<PimStore>(storeRoot))
{}

Application::~Application()
{
    // The presenter hears of the closing while m_store still exists, since members are destroyed
    // only after the destructor's body.
    if (Presenter* p = Presenter::installed())
        p->storeClosing(*m_store);
}

PimStore* Application::getNamespace(const QString& type)
{
    // Only "MAPI", in any case, is accepted, and it answers the one store.
    if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
        throw OutlookError(QStringLiteral("There is no namespace \"%1\".").arg(type));
    return m_store.get();
}

Folder* Application::defaultFolder(ItemKind kind)
{
    Folder* store = nullptr;
    // Top-level folders are numbered from 1; the first called "Personal Folders" in any case is
    // the store, else folder 1 serves. The subfolder for the kind is then asked for by name.
    for (int i = 1; i <= m_store->folderCount() && !store; ++i)
        if (m_store->folder(i)->name().compare(defaultStoreName, Qt::CaseInsensitive) == 0)
            store = m_store->folder(i);
    if (!store && m_store->folderCount() > 0)
        store = m_store->folder(1);
    if (!store)
        throw OutlookError(QStringLiteral("There is no store in \"%1\".").arg(m_store->rootPath()));
    switch (kind) {
    case ItemKind::Contact:
        return store->folders(QStringLiteral("Contacts"));
    case ItemKind::Task:
        return store->folders(QStringLiteral("Tasks"));
    case ItemKind::Appointment:
        return store->folders(QStringLiteral("Calendar"));
    case ItemKind::Mail:
        return store->folders(QStringLiteral("Inbox"));
    case ItemKind::Journal:
        return store->folders(QStringLiteral("Journal"));
    }
    throw OutlookError(QStringLiteral("Unknown item type %1.").arg(int(kind)));
}

std::shared_ptr<Item> Application::createItem(int type)
{
    const std::optional<ItemKind> kind = kindOfType(type);
    if (!kind)
        throw OutlookError(QStringLiteral("Cannot create an item of type %1.").arg(type));
    return defaultFolder(*kind)->createItem(*kind);
}

std::shared_ptr<MailItem> Application::createMailFromTemplate(const QString& templatePath,
                                                              Folder* folder)
{
    // Any template createItemFromTemplate accepts is built first; only then is a non-mail item
    // refused.
    auto mail = std::dynamic_pointer_cast<MailItem>(createItemFromTemplate(templatePath, folder));
    if (!mail)
        throw OutlookError(
            QStringLiteral("The template \"%1\" holds no e-mail message.").arg(templatePath));
    return mail;
}

std::shared_ptr<Item> Application::createItemFromTemplate(const QString& templatePath,
                                                          Folder* folder)
{
    QFile file(templatePath);
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        throw OutlookError(QStringLiteral("The template \"%1\" does not exist.").arg(templatePath));
    if (!file.open(QIODevice::ReadOnly))
        throw OutlookError(QStringLiteral("Cannot read the template \"%1\": %2")
                               .arg(templatePath, file.errorString()));
    QByteArray data = file.readAll();
    // A UTF-8 byte order mark is dropped so the first line can be recognized.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Only the first 64 bytes, trimmed and in capitals, decide: a vCard or iCalendar start picks
    // its builder, and anything else is tried as mail, which refuses text without a header.
    const QByteArray start = data.left(64).trimmed().toUpper();
    std::shared_ptr<Item> item;
    if (start.startsWith("BEGIN:VCARD"))
        item = contactFrom(data, nullptr);
    else if (start.startsWith("BEGIN:VCALENDAR"))
        item = calendarFrom(data, nullptr);
    else
        item = mailFrom(data, nullptr);
    if (!item)
        throw OutlookError(notAnItem(templatePath));
    // Read once without a folder to learn the kind; the default folder
    // depends on it.
    Folder* target = folder ? folder : defaultFolder(item->kind());
    // The second build gives the item another fresh UID and stamp; every kind other than contact
    // and mail goes through calendarFrom again.
    if (item->kind() == ItemKind::Contact)
        item = contactFrom(data, target);
    else if (item->kind() == ItemKind::Mail)
        item = mailFrom(data, target);
    else
        item = calendarFrom(data, target);
    if (!item)
        throw OutlookError(notAnItem(templatePath));
    qCDebug(lcOutlook) << "New item from template" << templatePath << "with UID" << item->uid();
    return item;
}

std::shared_ptr<Item> Application::activeInspector() const
{
    // Throws both when no inspector is active and when the active one shows no item.
    Inspector* inspector = InspectorRegistry::active();
    std::shared_ptr<Item> item = inspector ? inspector->currentItem() : nullptr;
    if (!item)
        throw OutlookError(QStringLiteral("No item window is open."));
    return item;
}

void Application::displayItem(const std::shared_ptr<Item>& item)
{
    if (!item)
        throw OutlookError(QStringLiteral("There is no item to display."));
    // presenter() throws when none is installed, after the null check here.
    presenter().displayItem(item);
}

void Application::displayOccurrence(const std::shared_ptr<AppointmentItem>& item,
                                    const QDateTime& start)
{
    if (!item)
        throw OutlookError(QStringLiteral("There is no item to display."));
    presenter().displayOccurrence(item, start);
}

void Application::displayFolder(Folder* folder)
{
    if (!folder)
        throw OutlookError(QStringLiteral("There is no folder to display."));
    presenter().displayFolder(folder);
}

void Application::printOut(const std::shared_ptr<Item>& item)
{
    if (!item)
        throw OutlookError(QStringLiteral("There is no item to print."));
    presenter().printOut(item);
}

} // namespace outlook
