#pragma once

#include "platform/outlook/Item.h"
#include "platform/outlook/demo/DemoText.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace demo {

class Random;

// How many items of each kind a demo store gets.
struct Counts
{
    int contacts = 200;
    int tasks = 60;
    int events = 120;
    int mails = 40;
    int journal = 20;

    int of(outlook::ItemKind kind) const;
};

// One generated item: the name of its file in the folder and the file's content.
struct ItemFile
{
    QString name;
    QByteArray data;
};

// Makes believable contacts, tasks, events, received mail and journal
// entries. All of it follows from the seed, the day the dates are spread
// around and the counts (the number of contacts sets how many companies they
// work for): the same three give the same bytes. Item n of a kind does not
// depend on the items made before it, so items can be made in any order.
class Generator
{
public:
    Generator(quint64 seed, const QDate& today, const Counts& counts);

    // The file of item index (from 0) of a kind, named by its UID as the
    // store names new items; fileName() answers without making the item.
    QString fileName(outlook::ItemKind kind, int index) const;
    ItemFile make(outlook::ItemKind kind, int index) const;

    ItemFile contact(int index) const;
    ItemFile task(int index) const;
    ItemFile event(int index) const;
    ItemFile mail(int index) const;
    ItemFile journal(int index) const;

private:
    // Each kind of thing made draws from a stream of its own.
    enum Stream : quint32
    {
        Shuffle = 1,
        Companies,
        People,
        ContactDetails,
        Tasks,
        Events,
        EventDays,
        Mails,
        Journal,
    };
    struct Company
    {
        QString name, domain, street, suite, zip, mainPhone, fax;
        int city = 0;
    };
    struct Person
    {
        QString given, middle, family, fullName, title, email, personalEmail;
        std::optional<Company> company;
        int homeCity = 0;
    };

    QString uid(outlook::ItemKind kind, int index) const;
    Company company(int index) const;
    Person person(int index) const;
    // Someone of the address book (when it has anyone), a topic and a city.
    Placeholders placeholders(Random& random) const;
    QDate eventDay(int index) const;

    quint64 m_seed;
    QDate m_today;
    Counts m_counts;
    int m_companies;
    int m_companyStride; // walks the name pairs in a scattered order, each once
    std::vector<int> m_firstWordOrder, m_tradeOrder;
};

} // namespace demo
