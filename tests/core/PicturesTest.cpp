/*
 * Checks that Pictures supplies a picture for every message box key and toolbar index, whether it
 * takes it from an installed icon theme or draws it itself. imageOf turns rendered icons into
 * ARGB32 images so they compare pixel by pixel, and hasVisiblePixels rejects results that are
 * fully transparent. An unknown key or index yields a neutral picture, and each known one must
 * differ from it. The last test changes the global icon theme settings and restores them at its
 * end.
 */
#include "core/Pictures.h"

#include "support/TestMain.h"

#include <QSet>
#include <QStandardPaths>

namespace {

// The picture keys the program's message boxes use, as written at the call
// sites; a key missing from the picture table would show the neutral picture.
const QStringList MessageBoxKeys{
    "SearchHit", "Root",       "Folder",     "Selected",  "Note",      "Search",   "Key",
    "Cabinet",   "eMail",      "Printer",    "Password",  "Word",      "Link",     "WebSite",
    "CheckMark", "Properties", "TextSearch", "Vimbrel32", "HandShake", "Moving",   "Trash0",
    "Linked",    "Database",   "Rocket",     "AssocDocs", "Trash",     "Sorting2", "Fax",
    "Sorting",   "Lumaret",    "lt"};

// Indexes 0 to 47 plus seven higher ones, 55 in all; 48 is not among them and serves below as an
// unknown index.
QList<int> toolbarIndexes()
{
    QList<int> indexes;
    for (int index = 0; index <= 47; ++index)
        indexes << index;
    indexes << 52 << 54 << 56 << 57 << 58 << 59 << 65;
    return indexes;
}

bool hasVisiblePixels(const QPixmap& pixmap)
{
    // Converted to ARGB32 so qAlpha reads real alpha whatever the source format; an empty image
    // has no pixels and counts as blank.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

QImage imageOf(const QIcon& icon, int side = 32)
{
    // Every image gets the same side and format, so two pictures compare equal only when each
    // pixel matches.
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QStringList installedThemes()
{
    QStringList found;
    for (const QString& theme : {QStringLiteral("breeze"), QStringLiteral("Adwaita")}) {
        // A theme counts as installed when an index.theme file exists under icons/<theme> in any
        // generic data directory.
        if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                    "icons/" + theme + "/index.theme")
                 .isEmpty())
            found << theme;
    }
    return found;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void aThemeIsFoundWhenThePlatformNamesNone()
    {
        const QStringList installed = installedThemes();
        if (installed.isEmpty())
            QSKIP("neither breeze nor Adwaita is installed here");
        // The offscreen platform names no usable theme; the pictures must
        // still come from an installed one rather than all being drawn.
        const QIcon folder = Pictures::icon(QStringLiteral("Folder"));
        // The chosen theme must be one found installed, and the folder picture must come from its
        // folder icon.
        QVERIFY2(installed.contains(QIcon::themeName()), qPrintable(QIcon::themeName()));
        QCOMPARE(folder.name(), QStringLiteral("folder"));
    }

    void everyMessageBoxKeyHasAPicture_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : MessageBoxKeys)
            QTest::newRow(qPrintable(key)) << key;
    }

    void everyMessageBoxKeyHasAPicture()
    {
        QFETCH(QString, key);
        // The picture for an unknown key is the neutral one that each key must differ from.
        const QImage neutral = imageOf(Pictures::icon(QStringLiteral("no such picture")));
        QVERIFY(imageOf(Pictures::icon(key)) != neutral);
        // Each size, including 41, must come back at exactly that size and not blank.
        for (const int side : {16, 41, 64}) {
            const QPixmap pixmap = Pictures::pixmap(key, QSize(side, side));
            QVERIFY(!pixmap.isNull());
            QCOMPARE(pixmap.size(), QSize(side, side));
            QVERIFY(hasVisiblePixels(pixmap));
        }
    }

    void everyToolbarButtonHasAPicture_data()
    {
        QTest::addColumn<int>("index");
        for (const int index : toolbarIndexes())
            QTest::addRow("button %d", index) << index;
    }

    void everyToolbarButtonHasAPicture()
    {
        QFETCH(int, index);
        // Index 1000 lies outside the table and gives the neutral toolbar picture.
        const QImage neutral = imageOf(Pictures::toolButton(1000));
        const QIcon icon = Pictures::toolButton(index);
        QVERIFY(!icon.isNull());
        const QPixmap pixmap = icon.pixmap(QSize(22, 22));
        QCOMPARE(pixmap.size(), QSize(22, 22));
        QVERIFY(hasVisiblePixels(pixmap));
        QVERIFY(imageOf(icon) != neutral);
    }

    void unknownPicturesAreNeutralButNeverBlank()
    {
        // An empty key, an unknown key, a negative index and 48, just past the first run of
        // indexes, must each give a picture that is not blank.
        for (const QIcon& icon : {Pictures::icon(QString()), Pictures::icon(QStringLiteral("Nope")),
                                  Pictures::toolButton(-1), Pictures::toolButton(48)}) {
            QVERIFY(!icon.isNull());
            QVERIFY(hasVisiblePixels(icon.pixmap(QSize(24, 24))));
        }
        QVERIFY(hasVisiblePixels(Pictures::pixmap(QStringLiteral("Nope"), QSize(41, 41))));
    }

    void buttonPicturesOfTwoStatesDiffer()
    {
        const QImage emptyCup = imageOf(Pictures::cup(false));
        const QImage moneyCup = imageOf(Pictures::cup(true));
        const QImage withoutLinks = imageOf(Pictures::linkedFiles(false));
        const QImage withLinks = imageOf(Pictures::linkedFiles(true));
        for (const QImage& image : {emptyCup, moneyCup, withoutLinks, withLinks})
            QVERIFY(hasVisiblePixels(QPixmap::fromImage(image)));
        QVERIFY(emptyCup != moneyCup);
        QVERIFY(withoutLinks != withLinks);
        // The buttons start out showing the "nothing there" pictures.
        QCOMPARE(imageOf(Pictures::toolButton(32)), emptyCup);
        QCOMPARE(imageOf(Pictures::toolButton(47)), withoutLinks);
    }

    void drawnStandInsAreAllDifferent()
    {
        QSet<QByteArray> seen;
        // Compares the raw bytes of the 32-pixel ARGB32 image and returns false on the first
        // repeat.
        auto distinct = [&seen](const QIcon& icon) {
            const QImage image = imageOf(icon);
            const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                                   int(image.sizeInBytes()));
            if (seen.contains(bytes))
                return false;
            seen.insert(bytes);
            return true;
        };
        // The neutral picture goes in first, so no key may draw the same as it.
        QVERIFY(distinct(Pictures::drawnIcon(QStringLiteral("no such picture"))));
        for (const QString& key : MessageBoxKeys)
            QVERIFY2(distinct(Pictures::drawnIcon(key)), qPrintable(key));
        // Icons and toolbar pictures are kept as separate sets, so a match across the two is
        // allowed.
        seen.clear();
        QVERIFY(distinct(Pictures::drawnToolButton(1000)));
        for (const int index : toolbarIndexes())
            QVERIFY2(distinct(Pictures::drawnToolButton(index)),
                     qPrintable(QString::number(index)));
    }

    // Last: it takes every icon theme away.
    void withoutAnyThemeEveryPictureIsDrawn()
    {
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
        const QString theme = QIcon::themeName();
        const QString fallbackTheme = QIcon::fallbackThemeName();
        QTemporaryDir nowhere;
        // Search paths that point at an empty temporary directory, plus a theme name that exists
        // nowhere, leave no theme to load from.
        QIcon::setThemeSearchPaths({nowhere.path()});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("missing-theme"));
        QIcon::setFallbackThemeName(QStringLiteral("missing-theme"));

        for (const QString& key : MessageBoxKeys) {
            // With no theme, each picture must equal the drawn one pixel for pixel.
            QCOMPARE(imageOf(Pictures::icon(key)), imageOf(Pictures::drawnIcon(key)));
            QVERIFY(hasVisiblePixels(Pictures::pixmap(key, QSize(41, 41))));
        }
        for (const int index : toolbarIndexes()) {
            QCOMPARE(imageOf(Pictures::toolButton(index), 22),
                     imageOf(Pictures::drawnToolButton(index), 22));
        }
        QVERIFY(hasVisiblePixels(Pictures::linkedFiles(true).pixmap(QSize(22, 22))));

        // Restores the saved theme settings for anything that runs later in this process.
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setFallbackSearchPaths(fallbackPaths);
        QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(fallbackTheme);
    }
};

KESTROVA_TEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
