/*
 * Exercises the opportunity grid model and its filter proxy against one fixed set of four records.
 * It checks the cells they show, how the project, status and date filters pick rows, how each
 * column sorts, and the totals row the proxy keeps at the end. init reloads the model and resets
 * the shared proxy before every test, so each test starts from the same rows sorted by customer.
 * Further tests cover the report table's subtotal rows built from the proxy, contact choices read
 * from an opportunity file in a temporary folder, and the parsing and formatting of money,
 * quantity-times-price amounts and day texts. Money is held as whole ten-thousandths, so 199500
 * shows as 19.95.
 */
#include "support/TestMain.h"
#include "tracker/data/Currency.h"
#include "tracker/data/OpportunityFile.h"
#include "tracker/data/OpportunityModel.h"
#include "tracker/data/ReportTable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using namespace OpportunityColumns;

// Registering DateFilter with the meta-type system lets QTest::addColumn<DateFilter> and QFETCH
// carry it as a data column.
Q_DECLARE_METATYPE(DateFilter)

namespace {

// Builds one keyed record for the fixture. Amounts are passed as given rather than computed, so
// each row's total can be chosen freely.
OpportunityFile::Entry entry(const QString& key, const QString& contact, const QString& name,
                             const QString& project, const QString& status, const QDate& date,
                             const QString& qty, qint64 price, qint64 amount,
                             const QString& comment = QString())
{
    OpportunityRecord r;
    r.contactKey = contact;
    r.customerName = name;
    r.projectId = project;
    r.salesStatus = status;
    // An invalid date is stored as "x", a day text that is not a number, so that row's date cannot
    // be read back.
    r.estimatedDate = date.isValid() ? DayNumbers::dayNumberText(date) : QStringLiteral("x");
    r.item = "Widget";
    r.comment = comment;
    r.quantity = qty;
    r.unitPrice = price;
    r.amount = amount;
    return {key, r};
}

// Four opportunities of three contacts; c2 is gone from the store, so its
// row shows the stored name; " 4" has a day that is no number; the two
// half-cent amounts show as a cent each.
std::vector<OpportunityFile::Entry> fixture()
{
    return {
        entry(" 1", "c1", "Stored Able", "Web", "Won", QDate(1999, 12, 1), "3", 199500, 598500),
        entry(" 2", "c1", "Stored Able", "Misc", "Lost", QDate(2000, 2, 1), "2 boxes", 1000000,
              2000000),
        entry(" 3", "c2", "Baker & Co", "Web", "Lost", QDate(1999, 9, 1), "10", 5, 50),
        entry(" 4", "c3", "", "Fleet", "Won", QDate(), "", 0, 5000050),
    };
}

// Only c1 and c3 are known, and c3 maps to a lower-case name. For c2 the empty result makes the
// model fall back to the stored name, which is why row 3 shows "Baker & Co".
QString lookup(const QString& contactKey)
{
    return contactKey == "c1" ? QString("Able, Ann") : contactKey == "c3" ? "cole" : QString();
}

// The record keys of the shown rows in their order, the totals row as "T".
QStringList shownKeys(const OpportunityFilterModel& proxy)
{
    QStringList keys;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        // The RecordNumber cell holds "key|contact", as in " 1|c1". The part before the bar,
        // trimmed, gives "1".
        const QString link = proxy.index(row, RecordNumber).data().toString();
        keys << (proxy.isTotalsRow(row) ? QString("T") : link.section('|', 0, 0).trimmed());
    }
    return keys;
}

} // namespace

// The grid's rows, filters, sorting and totals, the report table, and the
// money and date texts they are made of.
class OpportunityGridTest : public QObject
{
    Q_OBJECT

    OpportunityModel m_model;
    // Shared by every test, so init must reset its filters and sort before each one.
    OpportunityFilterModel m_proxy;

private slots:
    // The proxy is attached to the model once. Later setEntries calls change the rows under it
    // without re-attaching.
    void initTestCase() { m_proxy.setOpportunityModel(&m_model); }

    void init()
    {
        m_model.setEntries(fixture(), &lookup);
        m_proxy.setFilters(OpportunityFilterModel::allWord(), OpportunityFilterModel::allWord(),
                           DateFilter::All, std::nullopt, std::nullopt);
        // Customer ascending gives the fixture's file order 1, 2, 3, 4, because both c1 rows share
        // "Able, Ann".
        m_proxy.sort(Customer, Qt::AscendingOrder);
    }

    void rowsShowWhatTheGridShows()
    {
        // There are four records plus the totals row.
        QCOMPARE(m_model.rowCount(), 5);
        QCOMPARE(m_model.columnCount(), 10);
        // The first element of cells is the heading row, so index 1 holds record " 1".
        const QStringList first = OpportunityGrid::cells(m_model).at(1);
        QCOMPARE(first, QStringList({" 1|c1", "Able, Ann", "Web", "Won", "12/1/1999", "Widget", "",
                                     "3", "19.95", "$59.85"}));
        QCOMPARE(m_model.index(2, Customer).data().toString(), QString("Baker & Co"));
        QCOMPARE(m_model.index(3, Date).data().toString(), QString("x"));
        // Projects come in first-seen order with the duplicate "Web" dropped.
        QCOMPARE(m_model.projects(), QStringList({"Web", "Misc", "Fleet"}));
        QCOMPARE(OpportunityColumns::headerFormat(),
                 QString("<Record Number|<Customer, Prospect|<Project Id|<Status|<Date|<Item|"
                         "<Comment|>Qty|>Unit Price|>Item Total"));

        // A record key keeps the first name it was shown with.
        CustomerNames names;
        names.remember(" 1", "Earlier Name");
        // Passing the names store lets an earlier name for " 1" win over "Able, Ann", while " 3"
        // is new and takes the stored name.
        m_model.setEntries(fixture(), &lookup, &names);
        QCOMPARE(names.nameOf(" 1"), QString("Earlier Name"));
        QCOMPARE(names.nameOf(" 3"), QString("Baker & Co"));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("status");
        QTest::addColumn<DateFilter>("dates");
        QTest::addColumn<QDate>("from"); // invalid: the box holds no date
        QTest::addColumn<QDate>("thru");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("total");
        const QDate none;
        const QString all = OpportunityFilterModel::allWord();
        // The grand total adds each row's total as shown in cents: 59.85 + 200.00 + 0.01 + 500.01
        // = 759.87, while the raw sum of 7598600 would show as 759.86.
        QTest::newRow("nothing") << all << all << DateFilter::All << none << none
                                 << QStringList{"1", "2", "3", "4"} << "$759.87";
        // Empty project and status texts filter nothing, just like the all word.
        QTest::newRow("empty filters") << ""
                                       << "" << DateFilter::All << none << none
                                       << QStringList{"1", "2", "3", "4"} << "$759.87";
        QTest::newRow("project") << "Web" << all << DateFilter::All << none << none
                                 << QStringList{"1", "3"} << "$59.86";
        QTest::newRow("status") << all << "Lost" << DateFilter::All << none << none
                                << QStringList{"2", "3"} << "$200.01";
        QTest::newRow("project and status")
            << "Web"
            << "Lost" << DateFilter::All << none << none << QStringList{"3"} << "$0.01";
        // Record 4 has no readable date, yet it passes every date filter, as these rows expect.
        QTest::newRow("future") << all << all << DateFilter::Future << QDate(2000, 2, 1) << none
                                << QStringList{"2", "4"} << "$700.01";
        // Rounded per row, 59.85 + 0.01 + 500.01 gives $559.87. The raw ten-thousandths, 5598600,
        // would give $559.86.
        QTest::newRow("past") << all << all << DateFilter::Past << none << QDate(1999, 12, 1)
                              << QStringList{"1", "3", "4"} << "$559.87";
        QTest::newRow("range") << all << all << DateFilter::DateRange << QDate(1999, 10, 1)
                               << QDate(2000, 1, 31) << QStringList{"1", "4"} << "$559.86";
        // With no from date, a date range shows all four rows even though the thru date alone
        // would drop record 2.
        QTest::newRow("range, from no date")
            << all << all << DateFilter::DateRange << none << QDate(2000, 1, 31)
            << QStringList{"1", "2", "3", "4"} << "$759.87";
        QTest::newRow("all three") << "Web"
                                   << "Won" << DateFilter::Past << none << QDate(1999, 12, 31)
                                   << QStringList{"1"} << "$59.85";
        // Nothing matches, yet the totals row stays and shows zero.
        QTest::newRow("none left")
            << "Misc"
            << "Won" << DateFilter::All << none << none << QStringList{} << "$0.00";
    }
    void filters()
    {
        QFETCH(QString, project);
        QFETCH(QString, status);
        QFETCH(DateFilter, dates);
        QFETCH(QDate, from);
        QFETCH(QDate, thru);
        QFETCH(QStringList, keys);
        QFETCH(QString, total);
        m_proxy.setFilters(project, status, dates,
                           from.isValid() ? std::optional<QDate>(from) : std::nullopt,
                           thru.isValid() ? std::optional<QDate>(thru) : std::nullopt);
        // The proxy's order follows the customer sort, so the data keys are sorted before
        // comparing against the sorted expectation.
        QStringList shown = shownKeys(m_proxy);
        QCOMPARE(shown.takeLast(), QString("T")); // the totals row stays, and last
        shown.sort();
        QCOMPARE(shown, keys);
        // shownDataRows counts the data rows only, leaving out the totals row.
        QCOMPARE(m_proxy.shownDataRows(), keys.size());
        const int last = m_proxy.rowCount() - 1;
        QCOMPARE(m_proxy.index(last, Customer).data().toString(), QString("Total ..."));
        QCOMPARE(m_proxy.index(last, ItemTotal).data().toString(), total);
        // TotalsRole marks the totals row, so views can tell it apart from data without reading
        // its text.
        QVERIFY(m_proxy.index(last, Customer).data(OpportunityModel::TotalsRole).toBool());
        // Projects hidden by the filters stay in the list.
        QCOMPARE(m_model.projects().size(), 3);
    }

    void dateBoxesAndChoices()
    {
        // The date boxes are given as texts; "~All~" in the thru box leaves that side without a
        // bound.
        m_proxy.setDateFilterTexts(DateFilter::Future, "2/1/2000", "~All~");
        QCOMPARE(shownKeys(m_proxy), QStringList({"2", "4", "T"}));
        // An unreadable from text counts as no date, so all four rows show, as in the "range, from
        // no date" row.
        m_proxy.setDateFilterTexts(DateFilter::DateRange, "not a date", "1/31/2000");
        QCOMPARE(m_proxy.shownDataRows(), 4);

        const QDate march(2027, 3, 17);
        using Bounds = std::pair<std::optional<QDate>, std::optional<QDate>>;
        // Past ends on the last day of the previous month: 17 March 2027 gives up to 28 February.
        QCOMPARE(OpportunityFilterModel::boundsFor(DateFilter::Past, march),
                 Bounds(std::nullopt, QDate(2027, 2, 28)));
        // Future starts on the first of the given month, and DateRange spans that whole month.
        QCOMPARE(OpportunityFilterModel::boundsFor(DateFilter::Future, march),
                 Bounds(QDate(2027, 3, 1), std::nullopt));
        QCOMPARE(OpportunityFilterModel::boundsFor(DateFilter::DateRange, march),
                 Bounds(QDate(2027, 3, 1), QDate(2027, 3, 31)));
        QCOMPARE(OpportunityFilterModel::boundsFor(DateFilter::All, march),
                 Bounds(std::nullopt, std::nullopt));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        // Dates as dates: 9/1/1999 < 12/1/1999 < 2/1/2000, though not as texts.
        QTest::newRow("date") << int(Date) << QStringList{"4", "3", "1", "2"};
        // Names without regard to case; equal names keep the file's order.
        QTest::newRow("customer") << int(Customer) << QStringList{"1", "2", "3", "4"};
        // Numbers as numbers (3 before 10), then texts.
        QTest::newRow("qty") << int(Qty) << QStringList{"1", "3", "4", "2"};
        // The raw totals 50, 598500, 2000000 and 5000050 sort as numbers.
        QTest::newRow("item total") << int(ItemTotal) << QStringList{"3", "1", "2", "4"};
        QTest::newRow("unit price") << int(UnitPrice) << QStringList{"4", "3", "1", "2"};
    }
    void sorting()
    {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        m_proxy.sort(column, Qt::AscendingOrder);
        // The totals row stays last whichever way the data rows sort.
        QCOMPARE(shownKeys(m_proxy), ascending + QStringList{"T"});
        m_proxy.sort(column, Qt::DescendingOrder);
        QStringList descending = shownKeys(m_proxy);
        QCOMPARE(descending.takeLast(), QString("T"));
        // Records 1 and 2 tie on "Able, Ann", and the tie keeps file order in both directions, so
        // descending is not the exact reverse.
        if (column == Customer) { // equal names stay in file order both ways
            QCOMPARE(descending, QStringList({"4", "3", "1", "2"}));
        } else {
            std::reverse(descending.begin(), descending.end());
            QCOMPARE(descending, ascending);
        }
    }

    void reportSubtotals()
    {
        // Status order groups the two Lost rows before the two Won rows, which the subtotal runs
        // rely on.
        m_proxy.sort(Status, Qt::AscendingOrder); // Lost, Lost, Won, Won
        const auto kinds = [](const std::vector<ReportTable::Row>& rows) {
            QString text;
            for (const auto& row : rows)
                text += "DSBT"[row.kind];
            return text;
        };
        // A column of -1 asks for no subtotals: four data rows and the totals.
        const auto plain = ReportTable::build(m_proxy, -1);
        QCOMPARE(kinds(plain), QString("DDDDT"));
        QCOMPARE(plain.back().cells.first(), QString("Total ..."));
        QCOMPARE(plain.back().cells.last(), QString("$759.87"));

        // Each run of equal status ends with a subtotal row and then a blank row.
        const auto byStatus = ReportTable::build(m_proxy, Status);
        QCOMPARE(kinds(byStatus), QString("DDSBDDSBT"));
        QCOMPARE(byStatus[2].cells.first(), QString("SubTotal for: Lost ..."));
        // Lost adds 200.00 and 0.01. Won at index 6 adds 59.85 and 500.01, giving 559.86.
        QCOMPARE(byStatus[2].cells.last(), QString("$200.01"));
        // Between the label and the total, the subtotal row's cells stay empty.
        QCOMPARE(byStatus[2].cells.mid(1, 7).join(""), QString());
        QCOMPARE(byStatus[6].cells.first(), QString("SubTotal for: Won ..."));
        QCOMPARE(byStatus[6].cells.last(), QString("$559.86"));
        QCOMPARE(byStatus[3].cells.join(""), QString());

        // Every comment is empty, like the totals row's: the one run still
        // gets its subtotal.
        const auto byComment = ReportTable::build(m_proxy, Comment);
        QCOMPARE(kinds(byComment), QString("DDDDSBT"));
        QCOMPARE(byComment[4].cells.last(), QString("$759.87"));

        // With no entries, the proxy still holds the totals row, so the report is a lone T and its
        // total is $0.00.
        m_model.setEntries({}, &lookup);
        QCOMPARE(kinds(ReportTable::build(m_proxy, Status)), QString("T"));
        // After this empty model, init restores the fixture for the next test.
        QCOMPARE(m_proxy.index(0, ItemTotal).data().toString(), QString("$0.00"));
        QCOMPARE(ReportTable::headings().size(), 9);
    }

    void contactChoicesOncePerName()
    {
        QTemporaryDir dir;
        // The file lives in a temporary folder that is removed when dir goes out of scope.
        OpportunityFile file(dir.filePath("SalesOpps"));
        const auto add = [&](const QString& key, const QString& contact, const QString& stored) {
            QCOMPARE(
                file.write(
                    key,
                    entry(key, contact, stored, "P", "S", QDate(2000, 1, 1), "1", 0, 0).record),
                records::Ok);
        };
        add(" 1", "b-same", "Twin");
        add(" 2", "a-same", "Twin");
        // Record 3 has neither a looked-up name nor a stored one, so it yields no choice.
        add(" 3", "c-gone", "");
        add(" 4", "d-gone", "Stored Dee");
        const auto names = [](const QString& key) {
            return key.endsWith("same") ? QString("Same Name") : QString();
        };
        // The two "same" contacts share one looked-up name and give one choice, for which the test
        // expects a-same's key. d-gone falls back to its stored name.
        const auto choices = OpportunityGrid::contactChoices(file, names);
        QCOMPARE(choices.size(), size_t(2));
        QCOMPARE(choices[0], std::make_pair(QString("Same Name"), QString("a-same")));
        QCOMPARE(choices[1], std::make_pair(QString("Stored Dee"), QString("d-gone")));
    }

    void currencyTexts_data()
    {
        QTest::addColumn<QString>("text");
        // A -1 amount paired with an empty shown text marks a text that parse must refuse.
        QTest::addColumn<qint64>("amount"); // -1 for refused
        QTest::addColumn<QString>("shown");
        const qint64 no = -1;
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("symbol, groups") << "$1,234.50" << qint64(12345000) << "$1,234.50";
        QTest::newRow("plain") << "1234.5" << qint64(12345000) << "$1,234.50";
        // A minus sign in front, parentheses or a trailing minus all parse as negative, and
        // negatives are shown in parentheses.
        QTest::newRow("minus first") << "-$3" << qint64(-30000) << "($3.00)";
        QTest::newRow("parentheses") << "($3.00)" << qint64(-30000) << "($3.00)";
        QTest::newRow("minus last") << "3.00-" << qint64(-30000) << "($3.00)";
        QTest::newRow("blanks") << "  $ 1,000  " << qint64(10000000) << "$1,000.00";
        // Parsing keeps four decimals and rounds the fifth, so 0.00005 becomes 1. Display rounds
        // to cents, so 1 shows $0.00 and 50 shows $0.01.
        QTest::newRow("fifth decimal rounds") << "0.00005" << qint64(1) << "$0.00";
        QTest::newRow("half cent shows up") << "0.005" << qint64(50) << "$0.01";
        QTest::newRow("negative half cent") << "-0.005" << qint64(-50) << "($0.01)";
        // The largest and smallest qint64 values parse exactly, and one more ten-thousandth is
        // refused.
        QTest::newRow("largest") << "922,337,203,685,477.5807" << max << "$922,337,203,685,477.58";
        QTest::newRow("smallest") << "-922337203685477.5808" << std::numeric_limits<qint64>::min()
                                  << "($922,337,203,685,477.58)";
        QTest::newRow("beyond 64 bits") << "922337203685477.5808" << no << "";
        QTest::newRow("empty") << "" << no << "";
        QTest::newRow("word") << "ten" << no << "";
        QTest::newRow("two points") << "1.2.3" << no << "";
        QTest::newRow("two signs") << "--1" << no << "";
        QTest::newRow("sign only") << "-" << no << "";
        // In the test's default locale a euro sign is not accepted as the currency symbol.
        QTest::newRow("other symbol") << "€5" << no << "";
    }
    void currencyTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        const auto parsed = CurrencyText::parse(text);
        if (amount == -1 && shown.isEmpty()) {
            // On failure, the message prints the value that should have been refused.
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
            return;
        }
        QCOMPARE(parsed, std::optional<qint64>(amount));
        QCOMPARE(CurrencyText::format(amount), shown);
        // Both the plain text and the grid's number text must parse back to the same amount.
        QCOMPARE(CurrencyText::parse(CurrencyText::plain(amount)), std::optional<qint64>(amount));
        QCOMPARE(CurrencyText::parse(CurrencyText::gridNumber(amount)),
                 std::optional<qint64>(amount));
    }

    void currencyInAnotherLocale()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        // Under the German locale, a dot groups thousands, a comma marks decimals, and the euro
        // sign is accepted.
        QCOMPARE(CurrencyText::parse("1.234,50 €", german), std::optional<qint64>(12345000));
        QCOMPARE(CurrencyText::parse("-1.234,5", german), std::optional<qint64>(-12345000));
        QCOMPARE(CurrencyText::parse(CurrencyText::format(12345000, german), german),
                 std::optional<qint64>(12345000));
        QCOMPARE(CurrencyText::gridNumber(199500, german), QString("19,95"));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("amount"); // -1 for beyond 64 bits
        QTest::newRow("3 x 19.95") << "3" << qint64(199500) << qint64(598500);
        // Only the leading number of the quantity counts, so "2 boxes" times 100.00 is 200.00. An
        // empty or wordy quantity gives 0.
        QTest::newRow("leading number") << "2 boxes" << qint64(1000000) << qint64(2000000);
        QTest::newRow("no quantity") << "" << qint64(1000000) << qint64(0);
        QTest::newRow("words only") << "some" << qint64(1000000) << qint64(0);
        // Half of 3 ten-thousandths is 1.5, which rounds away from zero to 2, or -2 when negative.
        QTest::newRow("fraction rounds") << "0.5" << qint64(3) << qint64(2);
        QTest::newRow("negative") << "-0.5" << qint64(3) << qint64(-2);
        QTest::newRow("large exact")
            << "1000000" << qint64(123456789012) << qint64(123456789012000000);
        // 1.5 times the largest qint64 does not fit, so amountFor returns no value instead of
        // wrapping around.
        QTest::newRow("overflow") << "1.5" << std::numeric_limits<qint64>::max() << qint64(-1);
    }
    void amounts()
    {
        QFETCH(QString, quantity);
        QFETCH(qint64, price);
        QFETCH(qint64, amount);
        const auto computed = CurrencyText::amountFor(quantity, price);
        if (amount == -1)
            QVERIFY(!computed);
        else
            QCOMPARE(computed, std::optional<qint64>(amount));
    }

    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("short") << "1/1/2000" << QDate(2000, 1, 1);
        // Two-digit years map 00 to 2000 and 99 to 1999.
        QTest::newRow("two-digit 00") << "1/1/00" << QDate(2000, 1, 1);
        QTest::newRow("two-digit 99") << "12/31/99" << QDate(1999, 12, 31);
        QTest::newRow("iso") << "2000-01-01" << QDate(2000, 1, 1);
        QTest::newRow("all word") << "~All~" << QDate();
        // An impossible day such as 30 February gives an invalid date rather than a nearby one.
        QTest::newRow("no such day") << "2/30/2000" << QDate();
    }
    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DayNumbers::fromShortDate(text), date);
        if (date.isValid()) {
            // Every readable date must survive a round trip through its day-number text.
            QCOMPARE(DayNumbers::dateOfDayNumberText(DayNumbers::dayNumberText(date)), date);
        }
        // Day numbers count so that 1 January 2000 is 36526.
        QCOMPARE(DayNumbers::dayNumberText(QDate(2000, 1, 1)), QString("36526"));
    }
};

KESTROVA_TEST_MAIN(OpportunityGridTest)

#include "OpportunityGridTest.moc"
