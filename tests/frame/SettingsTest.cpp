/*
 * Exercises the settings store through its free functions: values written with WriteSetting under
 * an application, section and key are read back with ReadSetting or ReadSettingFlag, and the
 * SettingValues helpers convert between stored text and numbers, flags and colours. Qt Test runs
 * the slots in declaration order against one shared store, so earlier writes stay visible to later
 * slots. The slots that expect absent keys use keys no earlier slot writes. The last slot changes
 * file permissions and must restore them before asserting.
 */
#include "core/Settings.h"

#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "support/TestMain.h"

#include <QFile>
#include <unistd.h>

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void absentKeyGivesCallersDefault();
    void valuesComeBackExactly_data();
    void valuesComeBackExactly();
    void trackerMainIsItsOwnSection();
    void flagDefaults();
    void flagTexts_data();
    void flagTexts();
    void yesNo_data();
    void yesNo();
    void leadingNumber_data();
    void leadingNumber();
    void writtenForms_data();
    void writtenForms();
    void writeToUnwritableStoreReportsFailure();
};

void SettingsTest::absentKeyGivesCallersDefault()
{
    // The same absent key yields each reader's own default.
    QCOMPARE(ReadSetting("Kestrova", "Main", "ContactFolder2", ""), QString());
    QCOMPARE(ReadSetting("Kestrova", "Main", "ContactFolder2", "Personal Folders/Contacts"),
             QStringLiteral("Personal Folders/Contacts"));
    // Two different defaults for the same absent key come back verbatim, so the reader does not
    // reuse one default for the other or reformat it: "0.55" stays "0.55".
    QCOMPARE(ReadSetting("Kestrova", "Printing", "MarginBottom", "0.55"), QStringLiteral("0.55"));
    QCOMPARE(ReadSetting("Kestrova", "Printing", "MarginBottom", "0.5"), QStringLiteral("0.5"));
}

// Each row holds text with characters a text settings format might alter (commas, a leading @,
// line breaks, backslashes, quotes, equals signs, padding, non-ASCII), or text that looks like a
// number or truth value and must not be converted.
void SettingsTest::valuesComeBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("commas") << QStringLiteral("Acme, Inc., West");
    QTest::newRow("at sign first") << QStringLiteral("@ByteArray(x)");
    QTest::newRow("multi-line address") << QStringLiteral("1 Main St\r\nSpringfield\nIL 62701");
    QTest::newRow("backslashes") << QStringLiteral("C:\\Notes\\QN Contact Notes.isd");
    QTest::newRow("quotes and equals") << QStringLiteral("a=\"b\"; c");
    QTest::newRow("spaces kept") << QStringLiteral("  padded  ");
    QTest::newRow("unicode") << QStringLiteral("Müller & Søn — 東京");
    QTest::newRow("number-like") << QStringLiteral("007");
    QTest::newRow("truth-like") << QStringLiteral("true");
}

void SettingsTest::valuesComeBackExactly()
{
    QFETCH(QString, value);
    QVERIFY(WriteSetting("Kestrova", "Envelopes", "PrimaryReturn", value));
    // The default "default" differs from every row, so the empty row proves that an empty written
    // value counts as present rather than falling back to the default.
    QCOMPARE(ReadSetting("Kestrova", "Envelopes", "PrimaryReturn", "default"), value);
}

void SettingsTest::trackerMainIsItsOwnSection()
{
    // The same section and key under the two application names must hold separate values.
    QVERIFY(WriteSetting(SettingKeys::App::Main, "Main", "ScreenWidth", "12000"));
    QVERIFY(WriteSetting(SettingKeys::App::Tracker, "Main", "ScreenWidth", "9000"));
    QCOMPARE(ReadSetting(SettingKeys::App::Main, "Main", "ScreenWidth", "0"),
             QStringLiteral("12000"));
    QCOMPARE(ReadSetting(SettingKeys::App::Tracker, "Main", "ScreenWidth", "0"),
             QStringLiteral("9000"));
    // The tracker lives inside the main program's node, in one file.
    QFile file(SettingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The raw file must contain the tracker's own section header, showing that both applications
    // share one file; if it does not, the file text is printed with the failure.
    QVERIFY2(text.contains(QLatin1String("[Zorbel%21]")), qPrintable(text));
}

void SettingsTest::flagDefaults()
{
    // FontItalic is still unwritten here because flagTexts, which writes it, runs later.
    QCOMPARE(ReadSettingFlag("Kestrova", "Main", "FontItalic", false), false);
    QCOMPARE(ReadSettingFlag("Kestrova", "Main", "FontItalic", true), true);
}

// What the program writes, and what a person may write by hand instead.
void SettingsTest::flagTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("written true") << SettingValues::trueFalse(true) << true;
    QTest::newRow("written false") << SettingValues::trueFalse(false) << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("1") << "1" << true;
    // Case is ignored for "true", "-1" counts as true like "1", and a word must match whole:
    // "truest" and "Yes" both read as false.
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("Yes is no truth value") << "Yes" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trueish") << "truest" << false;
}

void SettingsTest::flagTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QVERIFY(WriteSetting("Kestrova", "Main", "FontItalic", text));
    // Against both defaults, so a present key never falls back to them.
    QCOMPARE(ReadSettingFlag("Kestrova", "Main", "FontItalic", false), value);
    QCOMPARE(ReadSettingFlag("Kestrova", "Main", "FontItalic", true), value);
}

void SettingsTest::yesNo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("yes");
    // isYes is exact and case-sensitive: only "Yes" counts, so "yes", "YES" and "Yes " with a
    // trailing space are all false.
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("NO") << "NO" << false;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("yes lower") << "yes" << false;
    QTest::newRow("YES") << "YES" << false;
    QTest::newRow("Yes with space") << "Yes " << false;
    QTest::newRow("empty") << "" << false;
}

void SettingsTest::yesNo()
{
    QFETCH(QString, text);
    QFETCH(bool, yes);
    // Every row writes a value first, so the "No" default is never what gets tested.
    WriteSetting("Kestrova", "Envelopes", "IncludeTitle", text);
    QCOMPARE(SettingValues::isYes(ReadSetting("Kestrova", "Envelopes", "IncludeTitle", "No")), yes);
}

void SettingsTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // leadingNumber parses the longest numeric prefix after leading blanks and returns 0 when
    // there is none: "12 days" gives 12, "4e" gives 4 because an exponent without digits is
    // dropped, "1.2.3" stops at the second point giving 1.2, and "1e999", too large for a double,
    // gives 0 rather than infinity.
    QTest::newRow("plain") << "5" << 5.0;
    QTest::newRow("trailing words") << "12 days" << 12.0;
    QTest::newRow("leading blanks") << "  7" << 7.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("negative") << "-1500" << -1500.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("dangling exponent") << "4e" << 4.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("huge stays finite") << "1e999" << 0.0;
}

void SettingsTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(SettingValues::leadingNumber(text), value);
}

void SettingsTest::writtenForms_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    // wholeOrEmpty rounds to a whole number and writes zero as empty text: 1234.5 becomes "1235"
    // and 0 becomes "", whereas wholeNumber keeps 0 as "0".
    QTest::newRow("twips zero is empty") << SettingValues::wholeOrEmpty(0) << "";
    QTest::newRow("twips rounded") << SettingValues::wholeOrEmpty(1234.5) << "1235";
    QTest::newRow("twips negative") << SettingValues::wholeOrEmpty(-120) << "-120";
    QTest::newRow("index zero") << SettingValues::wholeNumber(0) << "0";
    QTest::newRow("index") << SettingValues::wholeNumber(11) << "11";
    // colourNumber pads to eight digits: 255 becomes "00000255", while 16777215 already fills
    // eight digits.
    QTest::newRow("colour red") << SettingValues::colourNumber(255) << "00000255";
    QTest::newRow("colour white") << SettingValues::colourNumber(16777215) << "16777215";
    // yesNo and trueFalse write capitalised words, "Yes" and "False"; flagTexts reads trueFalse
    // output back as a flag.
    QTest::newRow("flag") << SettingValues::yesNo(true) << "Yes";
    QTest::newRow("truth") << SettingValues::trueFalse(false) << "False";
}

void SettingsTest::writtenForms()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

void SettingsTest::writeToUnwritableStoreReportsFailure()
{
    // Permission bits do not stop root, so the write would succeed and the check would mean
    // nothing.
    if (::geteuid() == 0)
        QSKIP("root can write anywhere");
    const QString folder = QFileInfo(SettingsFilePath()).absolutePath();
    // This first write makes sure the file exists before its permissions are changed.
    QVERIFY(WriteSetting("Kestrova", "Main", "FontName", "Arial"));
    // Both the folder and the file lose write access, so the write can succeed neither in place
    // nor by creating a new file in the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(SettingsFilePath(), QFileDevice::ReadOwner);
    const bool written = WriteSetting("Kestrova", "Main", "FontName", "Courier");
    // Permissions are restored before QVERIFY, which returns early on failure and would otherwise
    // leave the store unwritable for anything that runs afterwards.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(SettingsFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!written);
}

KESTROVA_TEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
