// Item templates are files a person can replace or edit by hand. Making an
// item from one must survive any bytes: either a new item of the template's
// kind, with a UID of its own, in the default folder of that kind, that
// reads back from its file once saved; or OutlookError.

#include "FuzzStore.h"
#include "FuzzSupport.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/CalendarItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <QUuid>
#include <cstddef>
#include <cstdint>

namespace {

outlook::Application& application()
{
    static outlook::Application app(fuzz::store().rootPath());
    return app;
}

std::shared_ptr<outlook::Item> reread(const outlook::Item& item)
{
    const QByteArray saved = fuzz::readFile(item.filePath());
    switch (item.kind()) {
    case outlook::ItemKind::Contact:
        return outlook::ContactItem::fromData(item.parent(), saved);
    case outlook::ItemKind::Mail:
        return outlook::MailItem::fromData(item.parent(), saved, QDateTime());
    case outlook::ItemKind::Task:
    case outlook::ItemKind::Appointment:
    case outlook::ItemKind::Journal:
        return outlook::CalendarItem::fromData(item.parent(), saved);
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QString path = fuzz::scratchPath(QStringLiteral("template.oft"));
    fuzz::writeFile(path, fuzz::bytes(data, size));
    std::shared_ptr<outlook::Item> item;
    try {
        item = application().createItemFromTemplate(path);
    } catch (const outlook::OutlookError&) {
        return 0; // not a template: the caller says so
    }
    FUZZ_CHECK(item);
    FUZZ_CHECK(item->parent() == application().defaultFolder(item->kind()));
    FUZZ_CHECK(!QUuid::fromString(QStringView(item->uid()).left(36)).isNull());
    (void)item->subject();
    (void)item->body();

    const fuzz::Cleanup cleanup(item);
    try {
        item->save();
        const std::shared_ptr<outlook::Item> again = reread(*item);
        FUZZ_CHECK(again);
        FUZZ_CHECK(again->kind() == item->kind());
        FUZZ_CHECK(again->uid() == item->uid());
    } catch (const outlook::OutlookError&) {
        // The documented failure: the caller shows a message.
    }
    return 0;
}
