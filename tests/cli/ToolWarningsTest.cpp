// What kestrova-tool says about files it cannot use: every skipped store
// file gets a line on standard error, and a path that is no record file is
// called what it is.

#include "ToolRun.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class ToolWarningsTest : public QObject
{
    Q_OBJECT

private slots:
    // The store holds one complete card, one file with no card, and one file whose second card is
    // broken. The tool must list the two readable cards and warn once for each bad file, half.vcf
    // before notes.vcf.
    void skippedStoreFilesAreNamed()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("stores"));
        const QString folder = root + QStringLiteral("/Personal Folders/Contacts");
        QVERIFY(QDir().mkpath(folder));
        // A failing QVERIFY inside the lambda returns only from the lambda. The failure is still
        // recorded for the test.
        const auto write = [&](const QString& name, const QByteArray& data) {
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        };
        write(QStringLiteral("good.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:good\r\nFN:Good "
                                          "Card\r\nN:Card;Good;;;\r\nEND:VCARD\r\n");
        write(QStringLiteral("notes.vcf"), "this is not a card at all\n");
        // The first card is complete. The second leaves the quoted parameter value after X=
        // unclosed, so one of its two items is not well-formed, as the "(1 of 2)" in the expected
        // warning says.
        write(QStringLiteral("half.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kept\r\nEND:VCARD\r\n"
                                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;X=\"open:Broken\r\n"
                                          "END:VCARD\r\n");
        const ToolRun run = runTool({QStringLiteral("items"), QStringLiteral("--store"), root,
                                     QStringLiteral("Personal Folders/Contacts")});
        QCOMPARE(run.exitCode, 0);
        // Each listed item ends in a newline, so two newlines mean exactly the cards from good.vcf
        // and the first card of half.vcf.
        QCOMPARE(run.out.count(QLatin1Char('\n')), 2); // Good Card and Kept
        const QStringList warnings = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings.at(0).contains(
                     QLatin1String("half.vcf: it holds items that are not well-formed (1 of 2)")),
                 qPrintable(run.err));
        QVERIFY2(warnings.at(1).contains(QLatin1String("notes.vcf: it holds no card")),
                 qPrintable(run.err));
    }

    void recordsCheckNamesWhatAPathIs()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        // mkfifo returns 0 on success and creates a named pipe readable and writable by the owner
        // only.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Each path is a different kind of non-regular file: the pipe, the temporary folder itself
        // and /dev/null. For each one the tool must exit with 1 and name that kind in its error.
        for (const auto& [path, kind] :
             {std::pair{pipe, QStringLiteral("a named pipe")},
              std::pair{dir.path(), QStringLiteral("a folder")},
              std::pair{QStringLiteral("/dev/null"), QStringLiteral("a device")}}) {
            const ToolRun run = runTool({QStringLiteral("records"), QStringLiteral("check"), path});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("not a record file: it is ") + kind),
                     qPrintable(run.err));
        }
    }
};

KESTROVA_TEST_MAIN(ToolWarningsTest)
#include "ToolWarningsTest.moc"
