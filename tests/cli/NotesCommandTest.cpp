// kestrova-tool notes export/import and demo --notes, run as separate
// programs on files in temporary folders.

#include "ToolRun.h"
#include "notes/NotesFile.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = ToolRun;

Run tool(const QStringList& arguments)
{
    return runTool(arguments);
}

// Every file below a folder with its content, by relative path.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

} // namespace

class NotesCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void backupRoundTrip()
    {
        QTemporaryDir dir;
        const QString notes = dir.filePath("notes.isd");
        const QString restored = dir.filePath("restored.isd");
        const Run demo =
            tool({"demo", "--contacts", "25", "--tasks", "0", "--events", "0", "--mails", "0",
                  "--journal", "0", "--notes", "120", "--today", "2026-12-13", "--store",
                  dir.filePath("stores"), "--notes-file", notes});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        QVERIFY2(demo.out.contains("120 notes"), qPrintable(demo.out));

        const Run first = tool({"notes", "export", dir.filePath("a"), "--file", notes});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QCOMPARE(first.out, QString("120 notes exported to %1\n").arg(dir.filePath("a")));
        const auto a = tree(dir.filePath("a"));
        QCOMPARE(a.size(), 241); // an .rtf and a .txt per note, and the index
        // The text files are the notes' visible text, readable anywhere.
        const QString someRtf = a.firstKey();
        QVERIFY(someRtf.endsWith(".rtf"));
        QVERIFY(a.value(someRtf).startsWith("{\\rtf1"));
        const QString someText = QString::fromUtf8(a.value(someRtf.chopped(4) + ".txt"));
        QVERIFY(!someText.isEmpty() && !someText.contains('\\') && !someText.contains('{'));

        const Run in = tool({"notes", "import", dir.filePath("a"), "--file", restored});
        QVERIFY2(in.exitCode == 0, qPrintable(in.err));
        QCOMPARE(in.out, QString("120 notes imported (0 under a new key), 0 already there\n"));
        QVERIFY(tool({"notes", "export", dir.filePath("b"), "--file", restored}).exitCode == 0);
        QCOMPARE(tree(dir.filePath("b")), a);

        const Run again = tool({"notes", "import", dir.filePath("a"), "--file", restored});
        QCOMPARE(again.out, QString("0 notes imported (0 under a new key), 120 already there\n"));
    }

    // A note a word processor wrote with raw 8-bit text and \bin data (NUL
    // bytes included) is stored as those bytes and exported as them again.
    void importKeepsTheBytes()
    {
        QTemporaryDir dir;
        static const char bytes[] = "{\\rtf1\\ansi\\ansicpg1252 Gr\xfc\xdf{\\*\\objdata\\bin4 "
                                    "\x00\xff\x01\x80} end\\par}\r\n";
        const QByteArray rtf(bytes, sizeof bytes - 1);
        QDir().mkpath(dir.filePath("in/Able"));
        QFile note(dir.filePath("in/Able/001 Note.rtf"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(rtf);
        note.close();
        QFile index(dir.filePath("in/kestrova-notes.json"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("{\"format\":1,\"notes\":[{\"key\":\"k1\",\"contactKey\":\"c1\",\"fileAs\":"
                    "\"Able\",\"titleField\":\"Note\",\"file\":\"Able/001 Note.rtf\"}]}");
        index.close();

        const QString notes = dir.filePath("n.isd");
        const Run in = tool({"notes", "import", dir.filePath("in"), "--file", notes});
        QVERIFY2(in.exitCode == 0, qPrintable(in.err));
        {
            NotesFile file;
            QCOMPARE(file.open(notes), records::Ok);
            const auto stored = file.read("k1");
            QVERIFY(stored);
            QCOMPARE(stored->rtf(), rtf);
        }
        QVERIFY(tool({"notes", "export", dir.filePath("out"), "--file", notes}).exitCode == 0);
        const auto out = tree(dir.filePath("out"));
        const auto exported = std::find_if(out.keyValueBegin(), out.keyValueEnd(),
                                           [](auto entry) { return entry.first.endsWith(".rtf"); });
        QVERIFY(exported != out.keyValueEnd());
        QCOMPARE((*exported).second, rtf);
        QCOMPARE(out.value(QString((*exported).first).chopped(4) + ".txt"),
                 QString("Gr\u00fc\u00df end\n").toUtf8());
    }

    void refusesWhatItCannotTrust_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << QByteArray("{\"format\": 1, \"notes\": [") << "damaged";
        QTest::newRow("outside the backup")
            << QByteArray("{\"format\":1,\"notes\":[{\"key\":\"k\",\"file\":\"../secret.rtf\"}]}")
            << "not in the backup";
        QTest::newRow("missing file")
            << QByteArray("{\"format\":1,\"notes\":[{\"key\":\"k\",\"file\":\"x/none.rtf\"}]}")
            << "not in the backup";
    }
    void refusesWhatItCannotTrust()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("backup"));
        QFile secret(dir.filePath("secret.rtf"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("{\\rtf1 not yours}");
        secret.close();
        QFile file(dir.filePath("backup/kestrova-notes.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(index);
        file.close();

        const Run run =
            tool({"notes", "import", dir.filePath("backup"), "--file", dir.filePath("n.isd")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        NotesFile notes;
        QCOMPARE(notes.open(dir.filePath("n.isd")), records::Ok);
        int count = 0;
        notes.forEach([&](const NotesFile::Note&) { return ++count > 0; });
        QCOMPARE(count, 0);
    }

    void exportRefusesAFullFolder()
    {
        QTemporaryDir dir;
        NotesFile notes;
        QCOMPARE(notes.open(dir.filePath("n.isd")), records::Ok);
        notes.close();
        QDir().mkpath(dir.filePath("full"));
        QFile keep(dir.filePath("full/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        const Run run =
            tool({"notes", "export", dir.filePath("full"), "--file", dir.filePath("n.isd")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("not empty"), qPrintable(run.err));
    }
};

KESTROVA_TEST_MAIN(NotesCommandTest)
#include "NotesCommandTest.moc"
