/*
 * Checks how an item is rendered for printing and how printing falls back to a PDF file. Item data
 * is written into a WindowsFixture folder, loaded as an item, turned into HTML by
 * ItemDocument::build, and parsed back by read() into a title, label/value rows and plain text, so
 * tests compare what a reader sees rather than markup. The PDF tests drive f.app->printOut with a
 * scripted save-file dialog and run only when ItemPrinter::printerReady() reports no printer.
 */
#include "WindowsFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ItemDocument.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/ItemPrinter.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// What read() recovers from a rendered item: the first block as title, each row of each top-level
// table as a label/value pair in document order, and the whole text for checking the body.
struct Printed
{
    QString title;
    QList<QPair<QString, QString>> fields;
    QString text; // the whole document as plain text
};

QString cellText(QTextTable* table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    // Selecting from the cell's first to its last cursor position takes every block in the cell; a
    // line break reads back as QChar::LineSeparator, which is turned into '\n' so a two-line value
    // compares against a string holding '\n'.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// What the printout shows, read back from its document.
Printed read(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    Printed printed;
    printed.title = document.firstBlock().text();
    printed.text = document.toPlainText();
    // Only the root frame's direct children are searched, so a table nested inside another frame
    // is not read, and columns past the second are ignored.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            for (int r = 0; r < table->rows(); ++r)
                printed.fields.append({cellText(table, r, 0), cellText(table, r, 1)});
    return printed;
}

using Fields = QList<QPair<QString, QString>>;

} // namespace

class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    // Installed once before any test, so every row and slot below presents items through the
    // Windows presenter.
    void initTestCase() { installWindowsPresenter(); }

    void documentShowsFilledFields_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("body");
        // Only the four filled properties appear, in this order; the company value holds '<' and
        // '&' yet must read back verbatim, which holds only if the builder escapes it before
        // setHtml parses it.
        QTest::newRow("sparse contact: no empty rows")
            << "Contacts"
            << "item.vcf"
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:s\r\nN:Park;Jin;;;\r\n"
                          "FN:Jin Park\r\nORG:<Park & Sons>\r\nTEL;TYPE=CELL:555-0142\r\n"
                          "ADR;TYPE=WORK:;;1 Main St;Bangor;ME;04401\r\nEND:VCARD\r\n")
            << "Park, Jin"
            << Fields{{"Full Name", "Jin Park"},
                      {"Company", "<Park & Sons>"},
                      {"Mobile", "555-0142"},
                      {"Business Address", "1 Main St\nBangor, ME 04401"}}
            << "";
        // A missing due date still gets a row reading None, unlike other absent fields; the status
        // property maps to its label and PRIORITY 2 shows as High.
        QTest::newRow("task without due date")
            << "Tasks"
            << "item.ics"
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t\r\n"
                          "DTSTAMP:20260101T000000Z\r\nSUMMARY:Renew lease\r\nPRIORITY:2\r\n"
                          "X-KESTROVA-STATUS:WAITING\r\nDESCRIPTION:Landlord has the papers\r\n"
                          "END:VTODO\r\nEND:VCALENDAR\r\n")
            << "Renew lease"
            << Fields{{"Due Date", "None"},
                      {"Status", "Waiting on someone else"},
                      {"Importance", "High"}}
            << "Landlord has the papers";
        // From shows the display name without the address, and the expected received time is the
        // header's own wall time at its -0500 offset.
        QTest::newRow("received mail")
            << "Inbox"
            << "item.eml"
            << QByteArray("From: \"Ann Example\" <ann@example.com>\r\nTo: me@example.org\r\n"
                          "Subject: Minutes\r\nDate: Tue, 08 Dec 2026 09:30:00 -0500\r\n\r\n"
                          "See below.\r\n")
            << "Minutes"
            << Fields{{"From", "Ann Example"},
                      {"Received", "12/8/2026 9:30 AM"},
                      {"To", "me@example.org"}}
            << "See below.";
    }
    void documentShowsFilledFields()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QByteArray, data);
        QFETCH(QString, title);
        QFETCH(Fields, fields);
        QFETCH(QString, body);
        WindowsFixture f;
        f.write(folder, file, data);
        const auto item = f.item<outlook::Item>(folder, file);
        QVERIFY(item);
        // Compared through the parsed document, so markup and styling do not affect the result.
        const Printed printed = read(ItemDocument::build(*item));
        QCOMPARE(printed.title, title);
        QCOMPARE(printed.fields, fields);
        // Rows with an empty body skip this check; otherwise the body must be the last text in the
        // document, since only trailing whitespace is trimmed before endsWith.
        if (!body.isEmpty())
            QVERIFY(printed.text.trimmed().endsWith(body));
    }

    void printsToAChosenPdfWithoutAPrinter()
    {
        // Only without a ready printer does printOut ask for a file name, so with one this path
        // cannot be reached.
        if (ItemPrinter::printerReady())
            QSKIP("a printer is set up here; the PDF path is not taken");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        const QString pdf = f.dir.filePath(QStringLiteral("contact.pdf"));
        // The scripted dialog answers the next save request with this path instead of showing a
        // window.
        f.dialogs->expectSaveFileName(pdf);
        f.app->printOut(
            f.item<outlook::Item>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf")));
        // The first save request must offer a filter containing *.pdf.
        QVERIFY(f.dialogs->saveFileRequests().first().filter.contains(QLatin1String("*.pdf")));
        QVERIFY(QFileInfo(pdf).size() > 0);

        QProcess process;
        // -layout keeps the page's reading order and '-' sends the extracted text to standard
        // output; a 30-second limit bounds a hung run, and on a failed check the whole text is
        // printed.
        process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QLatin1String("Lindqvist Consulting")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("(207) 555-0117")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Met at the harbor fair.")), qPrintable(text));
    }

    void cancellingTheFilePrintsNothing()
    {
        if (ItemPrinter::printerReady())
            QSKIP("a printer is set up here; the PDF path is not taken");
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        // An empty name is what a cancelled save dialog returns; the outcome must be no PDF in the
        // folder and no message box, so cancelling is not reported as an error.
        f.dialogs->expectSaveFileName(QString());
        f.app->printOut(
            f.item<outlook::Item>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf")));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
        QVERIFY(f.dialogs->messageBoxes().isEmpty());
    }
};

KESTROVA_TEST_MAIN(PrintTest)
#include "PrintTest.moc"
