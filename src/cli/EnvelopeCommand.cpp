// kestrova-tool envelope: a contact's envelope printed into a PDF file, as
// the envelope window prints it with the saved envelope settings.

#include "cli/Command.h"
#include "contacts/CurrentContact.h"
#include "correspondence/EnvelopeAddress.h"
#include "correspondence/EnvelopeSettings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "platform/printing/EnvelopePage.h"
#include "platform/printing/EnvelopePaper.h"
#include "platform/printing/PrintDestination.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace cli {

namespace {

// Prints one contact's envelope into a PDF from the command line. envelopeCommand parses the
// options, checks the size against the envelope sizes before opening the store, finds the contact
// by entry identifier through findContact and copies its fields with valuesOf. The delivery
// address uses the kind firstKind picks, while the return address, the fonts and what the delivery
// block holds come from EnvelopeSettings. The composed envelope is then printed through a PDF
// PrintDestination; a missing ZIP code only warns, and the envelope is printed without bars.
QString usage()
{
    // One arg call with three strings fills %1, %2 and %3 in order: the saved size, every size
    // name joined by commas, and the store root.
    return QStringLiteral(
               "Usage: kestrova-tool envelope ENTRYID --pdf FILE [--size NAME] [--no-barcode]\n"
               "                              [--store DIR]\n"
               "\n"
               "Prints the envelope of the contact ENTRYID into the PDF file FILE as the\n"
               "envelope window prints it: the return address, the fonts and what the\n"
               "delivery address holds come from the \"Envelopes\" settings, the address\n"
               "is the contact's first of business, home and other address. Above the\n"
               "delivery address stands the POSTNET bar code of its ZIP code; when the\n"
               "address has none, the envelope is printed without it and a warning says so.\n"
               "FILE is replaced only once the print is complete.\n"
               "\n"
               "  --size NAME   the envelope size (default: the settings', now %1):\n"
               "                %2\n"
               "  --no-barcode  leave the bar code off\n"
               "  --store DIR   the store root (default: the program's, now %3)\n"
               "\n"
               "Exit status: 0 success, 1 failure (no such contact, an unknown size, the\n"
               "file could not be written), 2 wrong usage.\n")
        .arg(EnvelopeSettings::sizeName(), envelopes::sizeNames().join(QStringLiteral(", ")),
             QDir::toNativeSeparators(configuredStoreRoot()));
}

int wrong(const QString& problem)
{
    return usageError("envelope", problem, usage());
}

// The contact with entryId in any store of pim; nothing after saying why not.
std::shared_ptr<outlook::ContactItem> findContact(outlook::PimStore& pim, const QString& entryId)
{
    // Built once; only exactly 120 hex digits pass, so shorter, longer or non-hex text is refused
    // before the store is read.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{120}$"));
    if (!hex.match(entryId).hasMatch()) {
        complain(QStringLiteral("\"%1\" is not an entry identifier: that is 120 hexadecimal "
                                "characters, as the items command lists them.")
                     .arg(entryId));
        return nullptr;
    }
    std::shared_ptr<outlook::Item> item;
    try {
        // An EntryID does not say its store, so each one is asked in turn.
        for (int i = 1; i <= pim.folderCount() && !item; ++i) {
            try {
                item = pim.getItemFromID(entryId, pim.folder(i)->storeId());
            } catch (const outlook::OutlookError&) {
            }
        }
    } catch (const outlook::OutlookError& error) {
        // An error from folderCount itself, outside any single lookup, ends the search with its
        // message.
        complain(QStringLiteral("%1: %2").arg(entryId, error.message()));
        return nullptr;
    }
    if (!item) {
        complain(
            QStringLiteral("%1: no item of the store has this entry identifier.").arg(entryId));
        return nullptr;
    }
    // Null for an item of another kind, such as a mail, which then gets its own message; the null
    // pointer is still returned.
    auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item);
    if (!contact)
        complain(
            QStringLiteral("%1: this item is no contact; envelopes go to contacts.").arg(entryId));
    return contact;
}

// Copies the name, company, title and the three addresses into the plain values the envelope
// address code takes.
ContactValues valuesOf(const outlook::ContactItem& item)
{
    ContactValues values;
    values.fileAs = item.fileAs();
    values.fullName = item.fullName();
    values.companyName = item.companyName();
    values.jobTitle = item.jobTitle();
    values.businessAddress = item.businessAddress();
    values.homeAddress = item.homeAddress();
    values.otherAddress = item.otherAddress();
    return values;
}

// The address the main window would show first for the contact.
EnvelopeAddress::Kind firstKind(const ContactValues& contact)
{
    // Business wins whenever it has text, and also when all three are empty. For example, business
    // empty and home set gives Home; business and home empty with other set gives Other; business
    // set gives Business.
    if (contact.businessAddress.isEmpty() && !contact.homeAddress.isEmpty())
        return EnvelopeAddress::Kind::Home;
    if (contact.businessAddress.isEmpty() && !contact.otherAddress.isEmpty())
        return EnvelopeAddress::Kind::Other;
    return EnvelopeAddress::Kind::Business;
}

} // namespace

int envelopeCommand(const QStringList& arguments)
{
    QString entryId, pdf, size, root;
    bool bars = true;
    // Options may come before or after the single ENTRYID; a second bare word is refused.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--no-barcode")) {
            bars = false;
        } else if (argument == QLatin1String("--pdf") || argument == QLatin1String("--size") ||
                   argument == QLatin1String("--store")) {
            // The value is the next word whatever it looks like, so --pdf --size takes --size as
            // the file name.
            if (++i >= arguments.size())
                return wrong(QStringLiteral("%1 needs a value").arg(argument));
            (argument == QLatin1String("--pdf")    ? pdf
             : argument == QLatin1String("--size") ? size
                                                   : root) = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--")) || !entryId.isEmpty()) {
            return wrong(QStringLiteral("cannot understand \"%1\"").arg(argument));
        } else {
            entryId = argument;
        }
    }
    if (entryId.isEmpty())
        return wrong(QStringLiteral("say which contact"));
    if (pdf.isEmpty())
        return wrong(QStringLiteral("--pdf names the file to print into"));
    // An empty --size value also means the saved size.
    if (size.isEmpty())
        size = EnvelopeSettings::sizeName();
    const auto paper = envelopes::pageSizeOf(size);
    if (!paper) {
        complain(QStringLiteral("\"%1\" is not an envelope size; the sizes are %2.")
                     .arg(size, envelopes::sizeNames().join(QStringLiteral(", "))));
        return Failure;
    }
    if (!readableStoreRoot(root, QStringLiteral("%1: ").arg(entryId)))
        return Failure;

    outlook::PimStore pim(root);
    const auto item = findContact(pim, entryId);
    if (!item)
        return Failure;
    const ContactValues contact = valuesOf(*item);
    // Fonts and page layout need the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        complain(QStringLiteral("envelope: this build of the tool cannot lay out pages "
                                "(it started without fonts)."));
        return Failure;
    }
    const QString delivery = EnvelopeAddress::deliveryBlock(contact, firstKind(contact), true,
                                                            EnvelopeSettings::includeName(),
                                                            EnvelopeSettings::includeTitle());
    const envelopes::Envelope envelope =
        EnvelopeSettings::compose(EnvelopeAddress::returnAddress(EnvelopeSettings::returnOption()),
                                  EnvelopeSettings::font(EnvelopeSettings::Block::Return), delivery,
                                  EnvelopeSettings::font(EnvelopeSettings::Block::Delivery), bars);
    // Only a warning: printing goes on and the exit status stays 0.
    if (bars && envelope.bars.isEmpty())
        complain(QStringLiteral("%1: the address holds no ZIP code; the envelope is printed "
                                "without a bar code.")
                     .arg(entryId));

    QString error;
    const auto destination =
        printing::PrintDestination::pdfFile(pdf, envelopes::pageLayoutOf(*paper), &error);
    // Either step fills error; when no destination can be made, printing is skipped.
    if (!destination || !envelopes::print(*destination, *paper, envelope, &error)) {
        complain(error);
        return Failure;
    }
    // A contact without a full name is named in the message by its file-as text.
    const QString who = contact.fullName.isEmpty() ? contact.fileAs : contact.fullName;
    print(QStringLiteral("printed the envelope of \"%1\" on %2 to %3\n")
              .arg(who, size.simplified(),
                   QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath())));
    return Success;
}

} // namespace cli
