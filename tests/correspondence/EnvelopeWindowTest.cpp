// The envelope window: the delivery address rules, what an opening takes
// from the settings, the person's edits and fonts, and envelopes printed
// into PDF files and read back, bar code included.

#include "correspondence/EnvelopeWindow.h"

#include "core/ScriptedDialogs.h"
#include "core/Settings.h"
#include "correspondence/EnvelopeAddress.h"
#include "correspondence/EnvelopeCommands.h"
#include "notes/NotesFixture.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/Postnet.h"
#include "platform/printing/PostnetBars.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

// Registering ContactValues as a metatype lets it serve as a QTest data column and be read back
// with QFETCH in deliveryBlock.
Q_DECLARE_METATYPE(ContactValues)

namespace {

using Kind = EnvelopeAddress::Kind;
using Values = QMap<QString, QString>;

// The contact used by nearly every test. Its business address uses CRLF and the others LF, yet
// every expected block holds plain single line breaks. The business ZIP+4 becomes the bar code
// digits 627041234 in printing, and the other address has no ZIP, which barCodeWithoutZip relies
// on.
ContactValues smith()
{
    ContactValues c;
    c.contactKey = "k1";
    c.fileAs = "Smith, John";
    c.companyName = "Acme";
    c.fullName = "John Smith";
    c.jobTitle = "Buyer";
    c.businessAddress = "1 Main St\r\nSpringfield, IL 62704-1234";
    c.homeAddress = "9 Elm Road\nShelbyville, IL 62565";
    c.otherAddress = "PO Box 7\nCapital City";
    return c;
}

// No settings at all, then the given envelope ones.
void setEnvelopes(const Values& values)
{
    // Removing the settings file first means no test inherits keys written by an earlier one; init
    // calls this before every test.
    QFile::remove(SettingsFilePath());
    for (auto it = values.begin(); it != values.end(); ++it)
        WriteSetting("Kestrova", "Envelopes", it.key(), it.value());
}

QString setting(const QString& key)
{
    // The "<unset>" default lets a test tell a key that was never written from one written as an
    // empty string.
    return ReadSetting("Kestrova", "Envelopes", key, "<unset>");
}

template <typename W> W* child(QWidget& w, const QString& name)
{
    // The widget is looked up by object name, so renaming a widget in the window's code breaks
    // these lookups.
    W* widget = w.findChild<W*>(name);
    // A missing name is logged and null is returned, so the widget name appears in the output
    // before the caller uses the pointer.
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

QStringList lines(const QString& text)
{
    // Only LF splits, and empty entries are kept, so a trailing newline shows up as a final empty
    // line.
    return text.split('\n');
}

} // namespace

// Runs against real settings and scripted dialogs; the printing tests write PDF files and read
// them back with poppler-utils.
class EnvelopeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // With a printer ready, printing would go to it instead of through the save dialog that
        // the tests script into a temporary PDF.
        if (printing::PrintDestination::printerReady())
            QSKIP("a printer is installed here; these tests print into PDF files");
    }
    void init()
    {
        // Every test starts with primary and secondary return addresses and no "User Address" key,
        // so the user address option starts disabled.
        setEnvelopes({{"PrimaryReturn", "Kestrova Software\n9 Quay Road\nPortland, ME 04101"},
                      {"SecondaryReturn", "Home Office\n2 Hill Lane"}});
    }

    void deliveryBlock_data()
    {
        QTest::addColumn<ContactValues>("contact");
        // The kind is an int cast to Kind: the rows use 0 for business, 1 for home and 2 for
        // other.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("title");
        // The joined form lets the blocks below be compared as one string per row.
        QTest::addColumn<QString>("block"); // lines joined by |
        const ContactValues full = smith();
        ContactValues noCompany = full;
        noCompany.companyName.clear();
        ContactValues empty;
        ContactValues noAddress = full;
        noAddress.businessAddress.clear();
        // Company, name and address lines in that order, without the job title, since the title
        // flag is false.
        QTest::newRow("the example") << full << 0 << true << true << false
                                     << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234";
        // The title goes between the name and the address.
        QTest::newRow("job title") << full << 0 << true << true << true
                                   << "Acme|John Smith|Buyer|1 Main St|Springfield, IL 62704-1234";
        QTest::newRow("no company: starts with the name")
            << noCompany << 0 << true << true << false
            << "John Smith|1 Main St|Springfield, IL 62704-1234";
        // With the company flag off, the home block starts at the full name.
        QTest::newRow("home") << full << 1 << false << true << false
                              << "John Smith|9 Elm Road|Shelbyville, IL 62565";
        // With the name off and the title on, the company is followed directly by the title.
        QTest::newRow("other, title only")
            << full << 2 << true << false << true << "Acme|Buyer|PO Box 7|Capital City";
        QTest::newRow("address alone")
            << full << 2 << false << false << false << "PO Box 7|Capital City";
        // An empty address still leaves a line break after the name, which the join shows as a
        // trailing "|".
        QTest::newRow("no address")
            << noAddress << 0 << true << true << false << "Acme|John Smith|";
        // An empty contact gives an empty string, not empty lines, even with all three flags on.
        QTest::newRow("nothing at all") << empty << 0 << true << true << true << "";
    }
    void deliveryBlock()
    {
        QFETCH(ContactValues, contact);
        QFETCH(int, kind);
        QFETCH(bool, company);
        QFETCH(bool, name);
        QFETCH(bool, title);
        QFETCH(QString, block);
        // Joining with "|" shows blank lines and trailing breaks that a plain string compare would
        // hide in the failure message.
        QCOMPARE(EnvelopeAddress::deliveryBlock(contact, Kind(kind), company, name, title)
                     .split('\n')
                     .join('|'),
                 block);
    }

    // What an opening shows, from the settings.
    void opening_data()
    {
        QTest::addColumn<Values>("settings");
        QTest::addColumn<int>("kind");
        // -1 means no return option is checked at all.
        QTest::addColumn<int>("option");     // -1 none
        QTest::addColumn<QString>("back");   // return block
        QTest::addColumn<QString>("mailTo"); // delivery block, lines joined by |
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("dimensions");
        QTest::addColumn<bool>("barCode");
        // With no keys beyond init's, option 0 picks the primary return address, the title is left
        // out, and the size is "Size 10" with its inch dimensions.
        QTest::newRow("defaults") << Values{} << 0 << 0
                                  << "Kestrova Software\n9 Quay Road\nPortland, ME 04101"
                                  << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
                                  << "Size 10"
                                  << "(4 1/8 x 9 1/2 in)" << false;
        // Only "Yes" turns the title on, so "NO" leaves it out. The secondary option fills the
        // return block from SecondaryReturn, and C6 shows millimetre dimensions.
        QTest::newRow("secondary, title NO, C6")
            << Values{{"ReturnOption", "1"}, {"IncludeTitle", "NO"}, {"EnvelopeSize", "C6"}} << 0
            << 1 << "Home Office\n2 Hill Lane"
            << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
            << "C6"
            << "(114 x 162 mm)" << false;
        QTest::newRow("title No stays out, C65")
            << Values{{"IncludeTitle", "No"}, {"EnvelopeSize", "C65"}} << 0 << 0
            << "Kestrova Software\n9 Quay Road\nPortland, ME 04101"
            << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
            << "C65"
            << "(114 x 229 mm)" << false;
        // Here the home kind keeps the company, because the window's company box starts checked.
        // The deliveryBlock row with the company flag off leaves it out.
        QTest::newRow("title Yes, no name, bar code, home keeps the company")
            << Values{{"IncludeTitle", "Yes"}, {"IncludeName", "No"}, {"IncludePostNet", "Yes"}}
            << 1 << 0 << "Kestrova Software\n9 Quay Road\nPortland, ME 04101"
            << "Acme|Buyer|9 Elm Road|Shelbyville, IL 62565"
            << "Size 10"
            << "(4 1/8 x 9 1/2 in)" << true;
        QTest::newRow("user address")
            << Values{{"ReturnOption", "2"}, {"User Address", "Jo Bloggs\n5 Lane"}} << 2 << 2
            << "Jo Bloggs\n5 Lane"
            << "Acme|John Smith|PO Box 7|Capital City"
            << "Size 10"
            << "(4 1/8 x 9 1/2 in)" << false;
        // Option 2 with no "User Address" key leaves every option unchecked and the return block
        // empty.
        QTest::newRow("user address option without one")
            << Values{{"ReturnOption", "2"}} << 0 << -1 << ""
            << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
            << "Size 10"
            << "(4 1/8 x 9 1/2 in)" << false;
        // Option 3 means no return address. A size that is not in the list is shown as typed, with
        // no dimensions.
        QTest::newRow("no return address, typed size")
            << Values{{"ReturnOption", "3"}, {"EnvelopeSize", "Size 13"}} << 0 << 3 << ""
            << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
            << "Size 13"
            << "" << false;
        // An out-of-range option falls back like a missing user address: nothing is checked and
        // the return block is empty.
        QTest::newRow("option out of range")
            << Values{{"ReturnOption", "7"}} << 0 << -1 << ""
            << "Acme|John Smith|1 Main St|Springfield, IL 62704-1234"
            << "Size 10"
            << "(4 1/8 x 9 1/2 in)" << false;
    }
    void opening()
    {
        QFETCH(Values, settings);
        QFETCH(int, kind);
        QFETCH(int, option);
        QFETCH(QString, back);
        QFETCH(QString, mailTo);
        QFETCH(QString, size);
        QFETCH(QString, dimensions);
        QFETCH(bool, barCode);
        // These keys are layered on top of init's return addresses; the next test's init removes
        // them again.
        for (auto it = settings.begin(); it != settings.end(); ++it)
            WriteSetting("Kestrova", "Envelopes", it.key(), it.value());
        frmPrintEnv w(smith(), Kind(kind));
        QCOMPARE(w.windowTitle(), QString("Printing Envelopes"));
        // At most one of the four return options is checked, namely the one the row names.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QRadioButton>(w, "optReturn" + QString::number(i))->isChecked(),
                     i == option);
        // The user address option is enabled only when that setting exists.
        QCOMPARE(child<QRadioButton>(w, "optReturn2")->isEnabled(),
                 settings.contains("User Address"));
        QCOMPARE(child<QPlainTextEdit>(w, "txtReturnAddr")->toPlainText(), back);
        QCOMPARE(child<QPlainTextEdit>(w, "txtMailToAddr")->toPlainText().split('\n').join('|'),
                 mailTo);
        // The window's kind list follows kindNames, so the row's kind is also the combo index.
        QCOMPARE(child<QComboBox>(w, "cboMailAddress")->currentText(),
                 EnvelopeAddress::kindNames().at(kind));
        QCOMPARE(child<QComboBox>(w, "EnvelSizeList")->currentText(), size);
        QCOMPARE(child<QLabel>(w, "ChosenSize")->text(), dimensions);
        QCOMPARE(child<QCheckBox>(w, "chkBarCode")->isChecked(), barCode);
        // Opening writes nothing.
        QCOMPARE(setting("Rtn Font Name"), QString("<unset>"));
    }

    // The block is built again on each click and kind choice, whatever was
    // typed into it; Home leaves the company out until a box is clicked.
    void rebuildingTheDeliveryBlock()
    {
        frmPrintEnv w(smith(), Kind::Business);
        auto* block = child<QPlainTextEdit>(w, "txtMailToAddr");
        auto* kinds = child<QComboBox>(w, "cboMailAddress");
        // Hand-typed text is discarded by the next rebuild, not merged into it.
        block->setPlainText("typed by hand");
        kinds->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the
        // test emits it by hand.
        emit kinds->activated(1);
        QCOMPARE(lines(block->toPlainText()),
                 QStringList({"John Smith", "9 Elm Road", "Shelbyville, IL 62565"}));
        // Clicking any check box rebuilds from all the boxes, and that brings the company back for
        // the home address.
        child<QCheckBox>(w, "chkJobTitle")->click();
        QCOMPARE(lines(block->toPlainText()), QStringList({"Acme", "John Smith", "Buyer",
                                                           "9 Elm Road", "Shelbyville, IL 62565"}));
        block->setPlainText("typed by hand");
        // The name box starts checked, so this click takes the name out.
        child<QCheckBox>(w, "chkIncludeName")->click();
        QCOMPARE(lines(block->toPlainText()),
                 QStringList({"Acme", "Buyer", "9 Elm Road", "Shelbyville, IL 62565"}));
        // Choosing a return option fills the return block; a size its dimensions.
        child<QRadioButton>(w, "optReturn3")->click();
        QCOMPARE(child<QPlainTextEdit>(w, "txtReturnAddr")->toPlainText(), QString());
        child<QRadioButton>(w, "optReturn1")->click();
        QCOMPARE(child<QPlainTextEdit>(w, "txtReturnAddr")->toPlainText(),
                 QString("Home Office\n2 Hill Lane"));
        auto* sizes = child<QComboBox>(w, "EnvelSizeList");
        // Item 7 of the size list shows these millimetre dimensions once activated is emitted.
        sizes->setCurrentIndex(7);
        emit sizes->activated(7);
        QCOMPARE(child<QLabel>(w, "ChosenSize")->text(), QString("(229 x 324 mm)"));
        // A typed name keeps the last dimensions.
        sizes->setEditText("Size 13");
        QCOMPARE(child<QLabel>(w, "ChosenSize")->text(), QString("(229 x 324 mm)"));
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        // The prefix starts each font key name, as in "Rtn Font Name" or "Mail Font Size".
        QTest::addColumn<QString>("prefix");
        QTest::newRow("return") << "cmdRtnFont"
                                << "txtReturnAddr"
                                << "Rtn";
        QTest::newRow("mail to") << "cmdMailFont"
                                 << "txtMailToAddr"
                                 << "Mail";
    }
    void fonts()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, prefix);
        WriteSetting("Kestrova", "Envelopes", QString(prefix + " Font Name"), "Courier New");
        // The size is stored with a unit here, yet it is read as 14 point.
        WriteSetting("Kestrova", "Envelopes", QString(prefix + " Font Size"), "14 pt");
        WriteSetting("Kestrova", "Envelopes", QString(prefix + " Font Bold"), "True");
        // "True" and "true" differ only in case: the window takes the first as bold and ignores
        // the second.
        WriteSetting("Kestrova", "Envelopes", QString(prefix + " Font Italic"), "true");
        // The installed dialogs answer each font, file and message request from the queued
        // expectations and record the requests for the checks below.
        ScriptedDialogs::Install dialogs;
        frmPrintEnv w(smith(), Kind::Business);
        auto* text = child<QPlainTextEdit>(w, box);
        QCOMPARE(text->font().family(), QString("Courier New"));
        QCOMPARE(text->font().pointSize(), 14);
        QVERIFY(text->font().bold());
        QVERIFY(!text->font().italic()); // only "True" counts

        // Cancelled: nothing changes, nothing is written.
        dialogs->expectFont(std::nullopt);
        child<QPushButton>(w, button)->click();
        QCOMPARE(dialogs->fontRequests().last().title, QString("Set All Desired Font Properties."));
        // The dialog is offered the block's current font, 14 point as read from the settings.
        QCOMPARE(dialogs->fontRequests().last().font.pointSize(), 14);
        QCOMPARE(setting(prefix + " Font Size"), QString("14 pt"));

        QFont chosen("DejaVu Serif");
        // 11.6 point rounds to 12, both in the widget's pointSize and in the stored size, which is
        // written as a bare number without "pt".
        chosen.setPointSizeF(11.6);
        chosen.setItalic(true);
        dialogs->expectFont(chosen);
        child<QPushButton>(w, button)->click();
        QCOMPARE(text->font().family(), QString("DejaVu Serif"));
        QCOMPARE(text->font().pointSize(), 12);
        QCOMPARE(setting(prefix + " Font Name"), QString("DejaVu Serif"));
        QCOMPARE(setting(prefix + " Font Size"), QString("12"));
        // Bold is written as False because the chosen font is not bold, regardless of the bold
        // value read at opening.
        QCOMPARE(setting(prefix + " Font Bold"), QString("False"));
        QCOMPARE(setting(prefix + " Font Italic"), QString("True"));
        // The other block's keys stay as they were.
        const QString other = prefix == "Rtn" ? "Mail" : "Rtn";
        // Only the clicked block's keys are written; the other prefix was never set in this test.
        QCOMPARE(setting(other + " Font Name"), QString("<unset>"));
    }

    // A hand-made size of 0 or a huge one prints in the default size.
    void unusableFontSizes()
    {
        // A size of 0 and a size of 1e9 both end up at the 10 point default instead of being
        // applied.
        WriteSetting("Kestrova", "Envelopes", "Mail Font Size", "0");
        WriteSetting("Kestrova", "Envelopes", "Rtn Font Size", "1e9");
        frmPrintEnv w(smith(), Kind::Business);
        QCOMPARE(child<QPlainTextEdit>(w, "txtMailToAddr")->font().pointSize(), 10);
        QCOMPARE(child<QPlainTextEdit>(w, "txtReturnAddr")->font().pointSize(), 10);
    }

    // Print on a C6 envelope into a PDF: the paper laid across, the blocks
    // as edited, and the bar code of the delivery ZIP read from the page.
    void printing()
    {
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        // C6 with the bar code on: the PDF page should be the envelope laid landscape, with the
        // ZIP bars above the delivery block.
        WriteSetting("Kestrova", "Envelopes", "EnvelopeSize", "C6");
        WriteSetting("Kestrova", "Envelopes", "IncludePostNet", "Yes");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("envelope.pdf");
        ScriptedDialogs::Install dialogs;
        frmPrintEnv w(smith(), Kind::Business);
        auto* block = child<QPlainTextEdit>(w, "txtMailToAddr");
        // The printed text comes from the edited box, so "Market" must appear in the PDF rather
        // than the rebuilt "Main".
        block->setPlainText(block->toPlainText().replace("Main", "Market"));
        dialogs->expectSaveFileName(pdf);
        child<QPushButton>(w, "cmdPrintEnv")->click();
        QCOMPARE(dialogs->saveFileRequests().size(), 1);
        // The save dialog is offered a file name built from the contact's full name.
        QVERIFY(dialogs->saveFileRequests().first().dir.endsWith("Envelope John Smith.pdf"));
        QCOMPARE(w.lastPdf(), QFileInfo(pdf).absoluteFilePath());
        // Close must be enabled again once printing returns.
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());

        const PdfText::Pages pages = PdfText::read(pdf);
        QCOMPARE(pages.count(), 1);
        // C6 is 114 x 162 mm. 162 / 25.4 * 72 is about 459.2 points wide and 114 / 25.4 * 72 about
        // 323.1 high, so the page is landscape, within 1 point.
        QVERIFY(qAbs(pages.sizes.at(0).width() - 162 / 25.4 * 72) < 1);
        QVERIFY(qAbs(pages.sizes.at(0).height() - 114 / 25.4 * 72) < 1);
        // The PDF text runs return block first, then delivery block, with lines joined by spaces.
        QCOMPARE(pages.textOf(0), QString("Kestrova Software 9 Quay Road Portland, ME 04101 Acme "
                                          "John Smith 1 Market St Springfield, IL 62704-1234"));
        // "Acme" is the first delivery line, so it anchors the search band for the bars.
        const PdfText::Word acme = pages.first("Acme");
        const int dpi = 300;
        const QImage page = PostnetBars::rasterise(pdf, dpi);
        QVERIFY(!page.isNull());
        // Points become pixels at 300 dpi. The band runs from 10 points left of Acme to the right
        // edge, and from 0.3 inch above Acme's top to 2 pixels above it. For a top of 150 points,
        // that is rows (150/72 - 0.3) * 300 = 535 to 625 - 2 = 623.
        const QRect band(
            QPoint(int((acme.xMin - 10) / 72 * dpi), int((acme.yMin / 72 - 0.3) * dpi)),
            QPoint(page.width() - 1, int(acme.yMin / 72 * dpi) - 2));
        // The decoded bars should give the ZIP+4 without its hyphen.
        QCOMPARE(postnet::digitsOf(PostnetBars::read(page, band, dpi).pattern),
                 QString("627041234"));
    }

    // No return address prints none; an unknown size prints nothing.
    void printingChoices()
    {
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("plain.pdf");
        ScriptedDialogs::Install dialogs;
        // The other address has no ZIP code, so no bar code question comes up while the bar code
        // setting is off.
        frmPrintEnv w(smith(), Kind::Other);
        child<QRadioButton>(w, "optReturn3")->click();
        dialogs->expectSaveFileName(pdf);
        child<QPushButton>(w, "cmdPrintEnv")->click();
        // With option 3 the page holds only the delivery block.
        QCOMPARE(PdfText::read(pdf).textOf(0), QString("Acme John Smith PO Box 7 Capital City"));

        // A typed size that is not in the list stops the print with a message before any file is
        // asked for.
        child<QComboBox>(w, "EnvelSizeList")->setEditText("Size 13");
        dialogs->expectMessageBox("OK");
        child<QPushButton>(w, "cmdPrintEnv")->click();
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        QCOMPARE(dialogs->messageBoxes().last().message,
                 QString("\"Size 13\" is not an envelope size this program knows.  Please "
                         "choose one of the list."));
        // The count is still one, so the second click never reached the save dialog.
        QCOMPARE(dialogs->saveFileRequests().size(), 1);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }

    // The bar code was asked for but the address has no ZIP code: only Yes
    // prints, without it.
    void barCodeWithoutZip_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
        // Escape counts as declining, the same as No.
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape << false;
    }
    void barCodeWithoutZip()
    {
        QFETCH(QString, answer);
        QFETCH(bool, printed);
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        WriteSetting("Kestrova", "Envelopes", "IncludePostNet", "Yes");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("nozip.pdf");
        ScriptedDialogs::Install dialogs;
        frmPrintEnv w(smith(), Kind::Other);
        dialogs->expectMessageBox(answer);
        // A file name is queued only when a save dialog is expected, so No and Escape must not ask
        // for one.
        if (printed)
            dialogs->expectSaveFileName(pdf);
        child<QPushButton>(w, "cmdPrintEnv")->click();
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        // The question offers both Yes and No buttons.
        QVERIFY(dialogs->messageBoxes().first().yes && dialogs->messageBoxes().first().no);
        QCOMPARE(QFile::exists(pdf), printed);
        if (printed)
            QVERIFY(
                PostnetBars::read(PostnetBars::rasterise(pdf, 150), QRect(0, 0, 2000, 2000), 150)
                    .pattern.size() < 20); // words only, no row of bars
    }

    // From the main window: nothing without a contact; with one, the window
    // opens on the address kind the main window shows.
    void fromTheMainWindow()
    {
        NotesFixture f;
        // Ann Lee has only a home address, and the main window is expected to show the home option
        // for her.
        f.add("c3", "Lee, Ann", "Lee Trading", [](outlook::ContactItem& c) {
            c.setFullName("Ann Lee");
            c.setHomeAddress("9 Elm Road\nShelbyville, IL 62565");
        });
        QVERIFY(f.start());
        // With no current contact, the envelope tool must not open the window.
        f.current().clear();
        int opened = 0;
        QString shown;
        // The zero-delay timer fires inside the modal window's own event loop. It records the kind
        // and block shown, then closes the window so that exec returns.
        const auto watch = [&] {
            QTimer::singleShot(0, [&] {
                auto* w = qobject_cast<frmPrintEnv*>(QApplication::activeModalWidget());
                if (!w)
                    return;
                ++opened;
                shown = child<QComboBox>(*w, "cboMailAddress")->currentText() + ":" +
                        child<QPlainTextEdit>(*w, "txtMailToAddr")->toPlainText();
                child<QPushButton>(*w, "cmdClose")->click();
            });
        };
        watch();
        f.form().dispatchToolButton(Tool::Envelope);
        QCOMPARE(opened, 0);
        // The wait lets the unused timer fire while no modal window exists, so it returns without
        // counting and cannot count a later window.
        QTest::qWait(10);

        f.select("Lee, Ann");
        // The home option is checked in the main window, and the envelope window must open on that
        // kind.
        QVERIFY(f.form().controls().optHA->isChecked());
        watch();
        f.menu("mContactsEnvelope");
        QCOMPARE(opened, 1);
        // The home block keeps the company, as in the opening rows, because the company box starts
        // checked.
        QCOMPARE(shown, QString("Home:Lee Trading\nAnn Lee\n9 Elm Road\nShelbyville, IL 62565"));
        watch();
        f.form().dispatchToolButton(Tool::Envelope);
        // The tool button opens the window for the same contact, just as the menu does.
        QCOMPARE(opened, 2);
    }
};

KESTROVA_TEST_MAIN(EnvelopeWindowTest)
#include "EnvelopeWindowTest.moc"
