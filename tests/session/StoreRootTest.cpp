/*
 * Tests the two store-root helpers: configuredStoreRoot reads the Store Root setting and otherwise
 * gives the application's default root, and storeRootProblem gives an empty string for a folder or
 * a message naming the native path for anything else.
 */
#include "session/StoreRoot.h"

#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "support/TestMain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

class StoreRootTest : public QObject
{
    Q_OBJECT
private slots:
    void settingNamesTheRoot_data();
    void settingNamesTheRoot();
    void onlyAFolderIsAStoreRoot_data();
    void onlyAFolderIsAStoreRoot();
};

void StoreRootTest::settingNamesTheRoot_data()
{
    QTest::addColumn<QString>("setting"); // null: no setting at all
    QTest::addColumn<bool>("defaultPlace");
    QTest::newRow("a folder") << "/srv/pim/stores" << false;
    QTest::newRow("no setting") << QString() << true;
    // Never the current folder, where a relative empty path would lead.
    QTest::newRow("empty") << "" << true;
    // Whitespace alone counts as no setting as well.
    QTest::newRow("blanks") << "   " << true;
}

void StoreRootTest::settingNamesTheRoot()
{
    QFETCH(QString, setting);
    QFETCH(bool, defaultPlace);
    // Removes the key straight from the settings file so each row starts with no setting left by
    // an earlier row.
    QSettings(SettingsFilePath(), QSettings::IniFormat).remove(QStringLiteral("Main/Store Root"));
    if (!setting.isNull())
        QVERIFY(WriteSetting("Kestrova", "Main", SettingKeys::StoreRoot, setting));
    QCOMPARE(configuredStoreRoot(),
             defaultPlace ? outlook::Application::defaultStoreRoot() : setting);
}

void StoreRootTest::onlyAFolderIsAStoreRoot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a folder") << "stores" << true;
    QTest::newRow("missing") << "absent" << false;
    QTest::newRow("a file") << "stores.txt" << false;
}

void StoreRootTest::onlyAFolderIsAStoreRoot()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    // Each row gets both a folder and a plain file beside it, so only the chosen name decides the
    // outcome.
    QVERIFY(QDir(dir.path()).mkdir("stores"));
    QFile file(dir.filePath("stores.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString root = dir.filePath(name);
    QCOMPARE(storeRootProblem(root),
             usable ? QString() : "there is no store root at " + QDir::toNativeSeparators(root));
    // Checking the missing path must not create the folder.
    QVERIFY(!QFileInfo::exists(dir.filePath("absent"))); // checking makes nothing
}

KESTROVA_TEST_MAIN(StoreRootTest)
#include "StoreRootTest.moc"
