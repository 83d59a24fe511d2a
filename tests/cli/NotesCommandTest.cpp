// kestrova-tool notes export/import and demo --notes, run as separate
// programs on files in temporary folders.

#include "ToolRun.h"
#include "core/Settings.h"
#include "notes/NotesFile.h"
#include "platform/printing/PdfText.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = ToolRun;

// Shorthand for runTool with arguments only; tests that also need a working folder call runTool
// with an environment and a folder.
Run tool(const QStringList& arguments)
{
    return runTool(arguments);
}

// Every file below a folder with its content, by relative path.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // QDir::Files with Subdirectories yields files at every depth but no folder entries. The keys
    // are relative paths, so trees under two different folders compare equal when their contents
    // match, as backupRoundTrip relies on.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // QMap keeps the keys sorted, so firstKey() in the tests is the smallest relative path.
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// One entry of a backup: the index fields that vary between tests plus the bytes of its note file.
struct BackupNote
{
    QString key;
    // Path relative to the backup folder; it may hold subfolders, which writeBackup creates.
    QString file;
    QByteArray rtf;
    // Defaulted so the three-value brace lists in the tests give every entry the same contact key.
    QString contactKey = "c1";
};

// A backup folder as export writes one: the note files and the index.
void writeBackup(const QString& folder, const QList<BackupNote>& notes)
{
    // Index entries follow the order of the notes list, so entry numbers in import messages match
    // list positions.
    QJsonArray index;
    for (const BackupNote& note : notes) {
        const QString path = QDir(folder).filePath(note.file);
        // Creates the note's parent folders first, because QFile does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // QVERIFY fails the test and returns from this void helper on a file that cannot be
        // opened.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(note.rtf);
        // fileAs and titleField are the same for every entry; tests vary only key, contactKey,
        // file and content.
        index.append(QJsonObject{{"key", note.key},
                                 {"contactKey", note.contactKey},
                                 {"fileAs", "Able"},
                                 {"titleField", "Note"},
                                 {"file", note.file}});
    }
    QFile file(QDir(folder).filePath("kestrova-notes.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The index is an object with "format" 1 and a "notes" list, the shape
    // refusesWhatItCannotTrust_data breaks on purpose.
    file.write(QJsonDocument(QJsonObject{{"format", 1}, {"notes", index}}).toJson());
}

// Every note of a notes file as "key=RTF", in key order.
QStringList storedNotes(const QString& path)
{
    QStringList found;
    NotesFile notes;
    // Returns a one-item list naming the path instead of failing, so a QCOMPARE on the result
    // shows why it differs. An empty result therefore means the file opened and holds no notes.
    if (notes.open(path) != records::Ok)
        return {"cannot open " + path};
    // An empty prefix matches every key.
    for (const QString& key : notes.keysStartingWith(QString()))
        found << key + "=" + QString::fromLatin1(notes.read(key)->rtf());
    return found;
}

} // namespace

// Each test runs the tool as a separate process on files in its own QTemporaryDir, then checks
// exit code, output and the files left behind.
class NotesCommandTest : public QObject
{
    Q_OBJECT
private slots:
    // Demo data is exported, imported into a new notes file and exported again. The second export
    // must match the first byte for byte, and importing the same backup again must find every note
    // already present.
    void backupRoundTrip()
    {
        QTemporaryDir dir;
        const QString notes = dir.filePath("notes.isd");
        const QString restored = dir.filePath("restored.isd");
        // Every other kind of demo data is set to zero, so the run yields the 120 notes and the 25
        // contacts they belong to.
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
        // 120 notes times two files each, plus kestrova-notes.json: 240 + 1 = 241.
        QCOMPARE(a.size(), 241); // an .rtf and a .txt per note, and the index
        // The text files are the notes' visible text, readable anywhere.
        const QString someRtf = a.firstKey();
        QVERIFY(someRtf.endsWith(".rtf"));
        QVERIFY(a.value(someRtf).startsWith("{\\rtf1"));
        // chopped(4) drops ".rtf", so the .txt written beside the same note is looked up.
        const QString someText = QString::fromUtf8(a.value(someRtf.chopped(4) + ".txt"));
        // No backslash and no brace means RTF control words and groups were removed from the text
        // file.
        QVERIFY(!someText.isEmpty() && !someText.contains('\\') && !someText.contains('{'));

        const Run in = tool({"notes", "import", dir.filePath("a"), "--file", restored});
        QVERIFY2(in.exitCode == 0, qPrintable(in.err));
        // restored.isd starts empty, so no key is already taken and no note needs a new key.
        QCOMPARE(in.out, QString("120 notes imported (0 under a new key), 0 already there\n"));
        QVERIFY(tool({"notes", "export", dir.filePath("b"), "--file", restored}).exitCode == 0);
        // Comparing the whole maps checks every name and every byte, the index included.
        QCOMPARE(tree(dir.filePath("b")), a);

        const Run again = tool({"notes", "import", dir.filePath("a"), "--file", restored});
        // Nothing is imported the second time; all 120 notes are counted as already there.
        QCOMPARE(again.out, QString("0 notes imported (0 under a new key), 120 already there\n"));
    }

    // A notes file with a page overwritten in the middle: nothing is written
    // into it, an export says so instead of reporting success, and only an
    // export that asks to salvage writes out what can still be read.
    void damagedNotesFileIsNeitherWrittenNorTrusted()
    {
        QTemporaryDir dir;
        const QString notes = dir.filePath("notes.isd");
        const QStringList demo{"demo",
                               "--contacts",
                               "25",
                               "--tasks",
                               "0",
                               "--events",
                               "0",
                               "--mails",
                               "0",
                               "--journal",
                               "0",
                               "--notes",
                               "200",
                               "--today",
                               "2026-12-13",
                               "--store",
                               dir.filePath("stores"),
                               "--notes-file",
                               notes};
        QVERIFY(tool(demo).exitCode == 0);
        QFile file(notes);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file is treated as 4096-byte pages. Requiring more than four keeps the overwritten
        // page away from the start: with 10 pages the seek goes to 5 × 4096 = 20480.
        const qint64 pages = file.size() / 4096;
        QVERIFY(pages > 4);
        QVERIFY(file.seek(pages / 2 * 4096));
        // A whole page of one repeated byte replaces what was there.
        file.write(QByteArray(4096, '\xA5'));
        file.close();
        // Rereads the whole file, so the comparison after the failing commands proves none of them
        // changed a byte.
        const auto bytes = [&] {
            QFile f(notes);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QByteArray damaged = bytes();

        // Export without --salvage must fail, name the records check and the --salvage option, and
        // leave no index behind.
        const Run exported = tool({"notes", "export", dir.filePath("out"), "--file", notes});
        QCOMPARE(exported.exitCode, 1);
        QVERIFY2(exported.err.contains("is damaged") && exported.err.contains("records check") &&
                     exported.err.contains("--salvage"),
                 qPrintable(exported.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/kestrova-notes.json")));

        // A valid backup, so the refusal comes from the damaged target and not from the backup.
        writeBackup(dir.filePath("backup"), {{"k1", "c1/one.rtf", "{\\rtf1 One}"}});
        const Run imported = tool({"notes", "import", dir.filePath("backup"), "--file", notes});
        QCOMPARE(imported.exitCode, 1);
        QVERIFY2(imported.err.contains("nothing was written"), qPrintable(imported.err));
        // The same demo with a different seed has new notes to write, and must be refused as well.
        const Run demoAgain = tool(QStringList(demo) << "--seed"
                                                     << "2");
        QCOMPARE(demoAgain.exitCode, 1);
        QVERIFY2(demoAgain.err.contains("is damaged"), qPrintable(demoAgain.err));
        QCOMPARE(bytes(), damaged);

        const Run salvaged =
            tool({"notes", "export", dir.filePath("out"), "--file", notes, "--salvage"});
        // A salvaging export still exits 1 because the file is damaged, yet it writes the index of
        // what it read.
        QCOMPARE(salvaged.exitCode, 1);
        QVERIFY2(salvaged.out.contains("notes salvaged to"), qPrintable(salvaged.out));
        QVERIFY(QFileInfo::exists(dir.filePath("out/kestrova-notes.json")));
        // --salvage is not accepted by import; exit code 2 is also what printRefuses expects for
        // bad arguments.
        QCOMPARE(tool({"notes", "import", dir.filePath("out"), "--salvage"}).exitCode, 2);
    }

    // A note a word processor wrote with raw 8-bit text and \bin data (NUL
    // bytes included) is stored as those bytes and exported as them again.
    void importKeepsTheBytes()
    {
        QTemporaryDir dir;
        // The literal holds NUL bytes, so its length comes from sizeof minus the closing NUL; a
        // QByteArray built from the pointer alone would stop at the first NUL.
        static const char bytes[] = "{\\rtf1\\ansi\\ansicpg1252 Gr\xfc\xdf{\\*\\objdata\\bin4 "
                                    "\x00\xff\x01\x80} end\\par}\r\n";
        const QByteArray rtf(bytes, sizeof bytes - 1);
        // Folder and file names hold a space; the index names the file by that relative path.
        QDir().mkpath(dir.filePath("in/Able"));
        QFile note(dir.filePath("in/Able/001 Note.rtf"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(rtf);
        note.close();
        QFile index(dir.filePath("in/kestrova-notes.json"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Written by hand in the same shape writeBackup produces, with the note's path under a
        // subfolder.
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
            // The stored RTF equals the input exactly, including the 8-bit letters, the NUL bytes
            // and the trailing CR LF.
            QCOMPARE(stored->rtf(), rtf);
        }
        QVERIFY(tool({"notes", "export", dir.filePath("out"), "--file", notes}).exitCode == 0);
        const auto out = tree(dir.filePath("out"));
        // The export holds one .rtf, its .txt and the index; this finds the .rtf.
        const auto exported = std::find_if(out.keyValueBegin(), out.keyValueEnd(),
                                           [](auto entry) { return entry.first.endsWith(".rtf"); });
        QVERIFY(exported != out.keyValueEnd());
        QCOMPARE((*exported).second, rtf);
        // The expected text shows the two 8-bit letters written as UTF-8, the \bin group left out
        // and \par turned into a line break.
        QCOMPARE(out.value(QString((*exported).first).chopped(4) + ".txt"),
                 QString("Gr\u00fc\u00df end\n").toUtf8());
    }

    void refusesWhatItCannotTrust_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("message");
        // A sound entry comes first in the lists below: it must not be
        // written either.
        const auto notes = [](const QByteArray& entry) -> QByteArray {
            return "{\"format\":1,\"notes\":[{\"key\":\"ok\",\"file\":\"a.rtf\"}," + entry + "]}";
        };
        // Shared start of the messages about a broken index; rows append the specific reason.
        const QString damaged = "kestrova-notes.json\" is damaged";
        // Truncated JSON; only the word "damaged" is required.
        QTest::newRow("damaged") << QByteArray("{\"format\": 1, \"notes\": [") << "damaged";
        QTest::newRow("notes null")
            << QByteArray("{\"format\":1,\"notes\":null}") << damaged + ": \"notes\" is not a list";
        QTest::newRow("notes an object")
            << QByteArray("{\"format\":1,\"notes\":{\"key\":\"k\",\"file\":\"a.rtf\"}}")
            << damaged + ": \"notes\" is not a list";
        QTest::newRow("no notes") << QByteArray("{\"format\":1}") << damaged;
        // Entries are counted from 1; the number 7 sits where an object is expected.
        QTest::newRow("entry not a note") << notes("7") << damaged + ": entry 2 is not a note";
        QTest::newRow("key not a text")
            << notes("{\"key\":7,\"file\":\"b.rtf\"}") << "entry 2: \"key\" is not a text";
        // "./x/../a.rtf" resolves to a.rtf, already named by entry 1; the test creates folder x so
        // the path exists.
        QTest::newRow("same file twice") << notes("{\"key\":\"k\",\"file\":\"./x/../a.rtf\"}")
                                         << "names \"./x/../a.rtf\" a second time";
        // hard.rtf is a hard link to a.rtf made by the test, so a second name for the same file is
        // also caught.
        QTest::newRow("same file by a hard link")
            << notes("{\"key\":\"k\",\"file\":\"hard.rtf\"}") << "names \"hard.rtf\" a second time";
        QTest::newRow("NUL in a key") << notes("{\"key\":\"k\\u0000x\",\"file\":\"b.rtf\"}")
                                      << "a key holds a control character";
        QTest::newRow("escape in a contact key")
            << notes("{\"key\":\"k\",\"contactKey\":\"c\\u001b\",\"file\":\"b.rtf\"}")
            << "a key holds a control character";
        // big.rtf is one byte over 64 MiB.
        QTest::newRow("note too large")
            << notes("{\"key\":\"k\",\"file\":\"big.rtf\"}") << "larger than 64 MB";
        // secret.rtf exists beside the backup folder, so "not in the backup" is about where the
        // path leads, not whether the file exists.
        QTest::newRow("outside the backup")
            << QByteArray("{\"format\":1,\"notes\":[{\"key\":\"k\",\"file\":\"../secret.rtf\"}]}")
            << "not in the backup";
        // A path inside the backup that does not exist gives the same message.
        QTest::newRow("missing file")
            << QByteArray("{\"format\":1,\"notes\":[{\"key\":\"k\",\"file\":\"x/none.rtf\"}]}")
            << "not in the backup";
    }
    // Builds one backup holding every file the rows refer to, writes the row's index, and expects
    // the import to fail with the row's message while the notes file stays empty.
    void refusesWhatItCannotTrust()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Folder x lets "./x/../a.rtf" resolve on disk.
        QDir().mkpath(dir.filePath("backup/x"));
        for (const char* name : {"backup/a.rtf", "backup/b.rtf"}) {
            QFile note(dir.filePath(name));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write("{\\rtf1 note}");
        }
        // POSIX link() returns 0 when the hard link was made.
        QCOMPARE(::link(QFile::encodeName(dir.filePath("backup/a.rtf")).constData(),
                        QFile::encodeName(dir.filePath("backup/hard.rtf")).constData()),
                 0);
        // Sparse: one byte past the bound without writing 64 MB.
        QFile big(dir.filePath("backup/big.rtf"));
        // resize() extends the file without writing data: 64 × 1024 × 1024 + 1 = 67108865 bytes.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(64 * 1024 * 1024 + 1));
        big.close();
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
        // Every row must be a refusal with exit code 1.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        NotesFile notes;
        QCOMPARE(notes.open(dir.filePath("n.isd")), records::Ok);
        int count = 0;
        // The callback counts each note it is given; 0 means not even the sound first entry was
        // stored.
        notes.forEach([&](const NotesFile::Note&) { return ++count > 0; });
        QCOMPARE(count, 0);
    }

    // A pipe named by a backup must be refused, not opened: opening one
    // waits for a writer that never comes.
    void refusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("pipe");
        // One row turns a note file into a pipe, the other the index itself.
        QTest::newRow("a note") << "Able/002 Pipe.rtf";
        QTest::newRow("the index") << "kestrova-notes.json";
    }
    void refusesWhatIsNotAFile()
    {
        QFETCH(QString, pipe);
        QTemporaryDir dir;
        const QString backup = dir.filePath("backup");
        writeBackup(backup, {{"k1", "Able/001 Note.rtf", "{\\rtf1 one}"},
                             {"k2", "Able/002 Pipe.rtf", "{\\rtf1 two}"}});
        // The regular file is removed first so mkfifo can create a pipe under the same name the
        // index still lists.
        QFile::remove(QDir(backup).filePath(pipe));
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(backup).filePath(pipe)).constData(), 0600), 0);

        const QString notes = dir.filePath("n.isd");
        const Run run = tool({"notes", "import", backup, "--file", notes});
        QCOMPARE(run.exitCode, 1); // -1: it hung until runTool gave up
        QVERIFY2(
            run.err.contains(pipe == "kestrova-notes.json" ? "no readable" : "not a regular file"),
            qPrintable(run.err));
        // Empty, not "cannot open", so k1 listed before the pipe was not stored either.
        QVERIFY(storedNotes(notes).isEmpty());
    }

    // Two imports at once, on backups that hold the same keys, into a
    // notes file neither finds: every note of both ends up stored.
    void concurrentImportsKeepEveryNote()
    {
        QTemporaryDir dir;
        QStringList expected;
        // Both backups use keys k0 to k11 but different contents, so every key is contested.
        for (const QString side : {"a", "b"}) {
            QList<BackupNote> notes;
            for (int i = 0; i < 12; ++i) {
                const QByteArray rtf = QString("{\\rtf1 %1 %2}").arg(side).arg(i).toLatin1();
                notes.append({QString("k%1").arg(i), QString("%1.rtf").arg(i), rtf});
                // Contents alone are collected: 2 sides × 12 = 24 strings.
                expected << QString::fromLatin1(rtf);
            }
            writeBackup(dir.filePath(side), notes);
        }
        expected.sort();
        // Twenty rounds, each with a new notes file, to repeat the race between the two processes.
        for (int round = 0; round < 20; ++round) {
            const QString notes = dir.filePath(QString("n%1.isd").arg(round));
            QProcess a, b;
            // Both processes start before either is waited on, so their imports overlap.
            a.start(KESTROVA_TOOL, {"notes", "import", dir.filePath("a"), "--file", notes});
            b.start(KESTROVA_TOOL, {"notes", "import", dir.filePath("b"), "--file", notes});
            for (QProcess* run : {&a, &b}) {
                // A process still running after 60 seconds fails the round.
                QVERIFY(run->waitForFinished(60000));
                QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
            }
            QStringList contents;
            // section('=', 1) keeps everything after the first '=', the RTF; keys are dropped
            // because which side gets the plain keys may change from round to round.
            for (const QString& note : storedNotes(notes))
                contents << note.section('=', 1);
            contents.sort();
            QCOMPARE(contents, expected);
        }
    }

    // Thousands of notes under one key each get the next free " #n", in
    // one pass: probing the keys one by one took minutes here.
    void manyNotesUnderOneKey()
    {
        QTemporaryDir dir;
        // Note i goes under "same" in file n/i.rtf with content "note i".
        constexpr int count = 3000;
        QList<BackupNote> backup;
        for (int i = 0; i < count; ++i)
            backup.append({"same", QString("n/%1.rtf").arg(i),
                           QString("{\\rtf1 note %1}").arg(i).toLatin1()});
        writeBackup(dir.filePath("backup"), backup);
        const QString notes = dir.filePath("n.isd");
        {
            NotesFile file;
            QCOMPARE(file.open(notes), records::Ok);
            // "same #7" is already taken before the import, so numbering must step over it.
            QCOMPARE(file.write("same #7", {"c9", "", "", "t", "{\\rtf1 older}"}), records::Ok);
        }

        QElapsedTimer timer;
        timer.start();
        const Run in = tool({"notes", "import", dir.filePath("backup"), "--file", notes});
        QVERIFY2(in.exitCode == 0, qPrintable(in.err));
        // 3000 imported; note 0 takes the free key "same", and the other 2999 need a new key.
        QCOMPARE(in.out, QString("%1 notes imported (%2 under a new key), 0 already there\n")
                             .arg(count)
                             .arg(count - 1));
        // The second import adds nothing and counts all 3000 as already there.
        const Run again = tool({"notes", "import", dir.filePath("backup"), "--file", notes});
        QCOMPARE(again.out,
                 QString("0 notes imported (0 under a new key), %1 already there\n").arg(count));
        // The limit covers both imports together.
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));

        const QStringList stored = storedNotes(notes);
        // 3000 imported notes plus the older "same #7".
        QCOMPARE(stored.size(), count + 1);
        QVERIFY(stored.contains("same={\\rtf1 note 0}"));
        QVERIFY(stored.contains("same #7={\\rtf1 older}"));
        // Worked example: notes 1 to 5 take "same #2" to "same #6"; #7 is taken, so note 6 gets #8
        // and note i from then on gets #(i + 2).
        QVERIFY(stored.contains("same #8={\\rtf1 note 6}"));
        QVERIFY(
            stored.contains(QString("same #%1={\\rtf1 note %2}").arg(count + 1).arg(count - 1)));
    }

    // While the program runs (holds its lock) an import into its notes file
    // is refused, under any name of that file; export and imports into
    // other files go on.
    void importWaitsForTheProgramToClose()
    {
        QTemporaryDir dir;
        // The program's own notes file is emptied first so the stored notes can be compared
        // exactly.
        const QString own = NotesFile::configuredPath();
        QFile::remove(own);
        {
            NotesFile file;
            QCOMPARE(file.open(own), records::Ok);
            QCOMPARE(file.write("k0", {"c", "", "", "t", "{\\rtf1 zero}"}), records::Ok);
        }
        writeBackup(dir.filePath("backup"), {{"k1", "1.rtf", "{\\rtf1 one}"}});
        // Takes the lock the program holds while it runs.
        QLockFile running(NotesFile::programLockPath());
        running.setStaleLockTime(0);
        // tryLock(0) does not wait; the lock must be free at this point.
        QVERIFY(running.tryLock(0));

        const QString folder = QFileInfo(own).absolutePath();
        // A symbolic link to the notes folder gives the same file a second path.
        QVERIFY(QFile::link(folder, dir.filePath("link")));
        for (const QString& name :
             QStringList{own, dir.filePath("link/") + QFileInfo(own).fileName(),
                         QFileInfo(own).fileName()}) {
            const Run run = runTool({"notes", "import", dir.filePath("backup"), "--file", name},
                                    QProcessEnvironment::systemEnvironment(), folder);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("Kestrova is running"), qPrintable(run.err));
        }
        // Without --file the import goes to the same file and is refused too.
        const Run byDefault = tool({"notes", "import", dir.filePath("backup")});
        QCOMPARE(byDefault.exitCode, 1);
        const Run demo =
            tool({"demo", "--contacts", "3", "--tasks", "0", "--events", "0", "--mails", "0",
                  "--journal", "0", "--notes", "5", "--store", dir.filePath("stores")});
        QCOMPARE(demo.exitCode, 1);
        QVERIFY2(demo.err.contains("Kestrova is running"), qPrintable(demo.err));
        // The refused demo must not even create its store folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("stores")));
        QCOMPARE(storedNotes(own), QStringList({"k0={\\rtf1 zero}"}));

        // Export only reads, so it runs while the lock is held.
        const Run out = tool({"notes", "export", dir.filePath("out")});
        QVERIFY2(out.exitCode == 0, qPrintable(out.err));
        // An import into any other notes file is not affected by the lock.
        const Run elsewhere =
            tool({"notes", "import", dir.filePath("backup"), "--file", dir.filePath("n.isd")});
        QVERIFY2(elsewhere.exitCode == 0, qPrintable(elsewhere.err));

        running.unlock();
        // With the lock released, the default import adds k1 beside k0.
        const Run after = tool({"notes", "import", dir.filePath("backup")});
        QVERIFY2(after.exitCode == 0, qPrintable(after.err));
        QCOMPARE(storedNotes(own), QStringList({"k0={\\rtf1 zero}", "k1={\\rtf1 one}"}));
    }

    void exportRefusesAFullFolder()
    {
        QTemporaryDir dir;
        NotesFile notes;
        // Creates an empty notes file so the only failure can be the target folder.
        QCOMPARE(notes.open(dir.filePath("n.isd")), records::Ok);
        notes.close();
        QDir().mkpath(dir.filePath("full"));
        // One empty file is enough to make the folder count as not empty.
        QFile keep(dir.filePath("full/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        const Run run =
            tool({"notes", "export", dir.filePath("full"), "--file", dir.filePath("n.isd")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("not empty"), qPrintable(run.err));
    }

    // notes print: the note with its header, footer and the margins of the
    // settings, into a file that is replaced whole.
    void printWritesTheNoteIntoAPdf()
    {
        // The PDF is read back with PdfText, which needs poppler-utils.
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString notesPath = dir.filePath("notes.isd");
        {
            NotesFile notes;
            QCOMPARE(notes.open(notesPath), records::Ok);
            // Only "Minutes" from this title field is expected in the output line and the header.
            QCOMPARE(notes.write("k1", {"c1", "Acme", "Able, Ann", "Minutes~~LF~~/tmp/x.txt",
                                        "{\\rtf1\\ansi Agreed on the dates.\\par}"}),
                     records::Ok);
        }
        const QString pdf = dir.filePath("minutes.pdf");
        {
            // An existing file at the target, so the check below shows it is replaced.
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file");
        }
        // The setting is put back right after the run, before any check that could end the test
        // early.
        WriteSetting("Kestrova", "Printing", "MarginLeft", "1");
        const Run run = tool({"notes", "print", "k1", "--pdf", pdf, "--file", notesPath});
        WriteSetting("Kestrova", "Printing", "MarginLeft", "0.5");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith("printed \"Minutes\""), qPrintable(run.out));

        const PdfText::Pages pages = PdfText::read(pdf);
        QCOMPARE(pages.count(), 1);
        const QString text = pages.textOf(0);
        // The header is built from the second, third and fourth fields, then the note text
        // follows.
        QVERIFY2(text.startsWith("Acme, Able, Ann - Minutes Agreed on the dates."),
                 qPrintable(text));
        QVERIFY2(text.contains("Kestrova v1.8 ... Page 1 (Printed on: "), qPrintable(text));
        // One inch of margin and the quarter inch of indent: 90 points.
        QVERIFY(qAbs(pages.first("Agreed").xMin - 90) <= 2);
        // Hidden files are listed too, so no temporary file may remain and minutes.pdf must be the
        // only new file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"minutes.pdf", "notes.isd"}));
    }

    void printRefuses_data()
    {
        // Exit code 1 is expected for a refused note or path, 2 for missing arguments.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Relative PDF paths resolve against the working folder that printRefuses passes to
        // runTool.
        QTest::newRow("no such note") << QStringList{"k9", "--pdf", "out.pdf"} << 1 << "no note";
        // "{\rtf1 }" has no visible text, so the note counts as empty.
        QTest::newRow("empty note") << QStringList{"empty", "--pdf", "out.pdf"} << 1 << "empty";
        // The parent folder "missing" is never created.
        QTest::newRow("folder missing")
            << QStringList{"k1", "--pdf", "missing/out.pdf"} << 1 << "Cannot write";
        QTest::newRow("no file named") << QStringList{"k1"} << 2 << "--pdf";
        QTest::newRow("no note named") << QStringList{"--pdf", "out.pdf"} << 2 << "which note";
    }
    void printRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString notesPath = dir.filePath("notes.isd");
        {
            NotesFile notes;
            QCOMPARE(notes.open(notesPath), records::Ok);
            QCOMPARE(notes.write("k1", {"c1", "Acme", "Able, Ann", "Minutes", "{\\rtf1 text}"}),
                     records::Ok);
            QCOMPARE(notes.write("empty", {"c1", "Acme", "Able, Ann", "Blank", "{\\rtf1 }"}),
                     records::Ok);
        }
        // --file goes after the row's arguments, so each row needs only the part that differs.
        const Run run =
            runTool(QStringList{"notes", "print"} + arguments + QStringList{"--file", notesPath},
                    QProcessEnvironment::systemEnvironment(), dir.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // No PDF and no leftover file may be written in any row.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"notes.isd"}));
    }
};

KESTROVA_TEST_MAIN(NotesCommandTest)
#include "NotesCommandTest.moc"
