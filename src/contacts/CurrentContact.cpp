/*
 * Gathers the selected contact's values from its item in one pass and picks the text that
 * contact-linked tasks and events are matched by, from two settings passed in as they were read at
 * selection.
 */
#include "contacts/CurrentContact.h"

#include "core/SettingValues.h"
#include "platform/outlook/ContactItem.h"

ContactValues CurrentContact::read(const QString& contactKey, const QString& identityCompany,
                                   std::shared_ptr<outlook::ContactItem> item,
                                   const QString& searchFileAs, const QString& linkCompany)
{
    ContactValues v;
    v.contactKey = contactKey;
    v.identityCompany = identityCompany;
    v.fileAs = item->fileAs();
    v.companyName = item->companyName();
    // The search text is worked out from the File As and company just read, before the other
    // fields, so it never needs the item again.
    v.contactSearchText = searchTextFor(v.fileAs, v.companyName, searchFileAs, linkCompany);
    v.fullName = item->fullName();
    v.jobTitle = item->jobTitle();
    v.businessAddress = item->businessAddress();
    v.mailingAddress = item->mailingAddress();
    v.homeAddress = item->homeAddress();
    v.otherAddress = item->otherAddress();
    // The item is moved only after every read above, since item is empty once moved from.
    v.item = std::move(item);
    return v;
}

QString CurrentContact::searchTextFor(const QString& fileAs, const QString& companyName,
                                      const QString& searchFileAs, const QString& linkCompany)
{
    // For example, searchFileAs "No" with linkCompany "No" still returns File As: the company name
    // needs both conditions at once.
    if (SettingValues::isYes(searchFileAs) || !SettingValues::isYes(linkCompany))
        return fileAs;
    return companyName;
}
