/*
 * Generates reproducible demo opportunities. A local splitmix-style generator, seeded by the
 * caller, draws each record's customer, product, project, status, comment, dates and quantity, and
 * fill() adds the records to the opportunities file in one open session with a single flush at the
 * end. Every field comes from the same stream in a fixed order, so reordering or adding a draw
 * changes every later record for a given seed.
 */
#include "tracker/data/DemoOpportunities.h"

#include "tracker/data/Currency.h"
#include "tracker/data/OpportunityFile.h"

#include <QDateTime>

namespace DemoOpportunities {

namespace {

// A small generator of our own: the standard distributions differ between
// libraries, and the same seed must give the same records everywhere.
class Dice
{
public:
    // The seed is scrambled before use so that neighbouring seeds such as 1 and 2 do not start
    // from neighbouring states.
    explicit Dice(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    quint64 next()
    {
        // splitmix64
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Yields 0 to n-1, and 0 for a non-positive n, so pick() on a one-element list always returns
    // that element.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // The array is taken by reference so N is the array's own length, and adding entries to a list
    // needs no other change.
    template <typename T, size_t N> const T& pick(const T (&list)[N])
    {
        return list[below(int(N))];
    }

private:
    quint64 m_state;
};

struct Product
{
    const char* name;
    // So 1250000 stands for 125 units of currency and 37500 for 3.75.
    qint64 price; // ten-thousandths
};

const char* const projects[] = {"Misc",        "Website Relaunch", "Fleet 2027",
                                "Office Move", "Support Renewal",  "Q3 Upgrade",
                                "Training",    "Branch Network"};
const char* const statuses[] = {"Lead", "Qualified", "Proposal", "Negotiation", "Won", "Lost"};
const Product products[] = {
    {"Consulting Hours", 1250000}, {"Annual Support", 18000000}, {"Laptop", 12499900},
    {"Licence Seat", 895000},      {"Training Day", 9500000},    {"Server", 54000000},
    {"Cabling (metre)", 37500},    {"Printer", 3299500},         {"Site Survey", 4500000},
    {"Monitor 27\"", 2899900},
};
// The two empty entries make about a quarter of the records carry no comment.
const char* const comments[] = {"",
                                "",
                                "Quote sent",
                                "Call back after the budget meeting",
                                "Wants a demo first",
                                "Competing offer on the table",
                                "Decision by the end of the quarter",
                                "Price agreed, waiting for the order"};

} // namespace

int fill(OpportunityFile& file, const std::vector<Customer>& customers, int count, quint64 seed,
         const QDate& today)
{
    // Nothing is opened for an empty customer list or a non-positive count, and the answer is 0,
    // not -1.
    if (customers.empty() || count <= 0)
        return 0;
    // A file that opened only read-only counts as a refusal: it is closed again and the answer is
    // -1.
    if (file.OpenOpportunitiesFile() != records::Ok || !file.isWritable()) {
        file.close();
        return -1;
    }
    Dice dice(seed);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const Customer& customer = customers[size_t(dice.below(int(customers.size())))];
        const Product& product = dice.pick(products);
        OpportunityRecord record;
        record.contactKey = customer.contactKey;
        record.customerName = customer.name;
        record.projectId = QString::fromUtf8(dice.pick(projects));
        record.salesStatus = QString::fromUtf8(dice.pick(statuses));
        record.item = QString::fromUtf8(product.name);
        record.comment = QString::fromUtf8(dice.pick(comments));
        // below(361) gives 0 to 360, so the estimated day lies from 180 days before today to 180
        // days after it.
        record.estimatedDate = DayNumbers::dayNumberText(today.addDays(dice.below(361) - 180));
        // When the inner draw is 0 the quantity is 1 to 200, otherwise 1 to 12; both draws are
        // always taken, which keeps the stream's order fixed.
        record.quantity = QString::number(1 + dice.below(dice.below(4) == 0 ? 200 : 12));
        record.unitPrice = product.price;
        // A quantity the currency code cannot turn into an amount leaves the amount at 0.
        record.amount = CurrencyText::amountFor(record.quantity, product.price).value_or(0);
        // Saved at some moment of the last three months, as a person would
        // have entered them.
        const QDateTime saved(today.addDays(-dice.below(90)),
                              QTime(8, 0).addSecs(dice.below(10 * 3600)));
        QString key;
        // durable is false, so each add skips its own flush and the single flush below covers
        // every record.
        if (file.add(record, key, saved, false) != records::Ok) {
            file.close();
            return -1;
        }
        ++written;
    }
    // The count is reported only when the final flush succeeds; otherwise the answer is -1 even
    // though records were added.
    const bool durable = file.flush() == records::Ok;
    file.close();
    return durable ? written : -1;
}

} // namespace DemoOpportunities
