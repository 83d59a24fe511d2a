/*
 * Tests the notes file with no window open: creating it on first open, listing notes by contact,
 * writers racing to create it, leaving a foreign file untouched, keys taken from the clock, the
 * title field with its links, and the date prefix. The kill test starts this same program again in
 * a child mode that main recognises, kills it at random moments while it saves, and then checks
 * every note the child reported against the file.
 */
#include "notes/NotesFile.h"

#include "core/Clock.h"
#include "notes/NoteRecord.h"
#include "platform/records/RecordFile.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

// What the child of savedNotesSurviveKills saves as edit `edit` of a round.
static QString childContents(const QString& round, int edit)
{
    // The second blank-separated word is the round and the fourth the edit number, which the
    // parent reads back; the padding of 200 + edit % 300 characters makes sizes vary, so edit 305
    // gets 205 x's.
    return QString("{\\rtf1 round %1 edit %2 %3}")
        .arg(round)
        .arg(edit)
        .arg(QString(200 + edit % 300, QChar('x')));
}

// The notes file without any window: records, keys, titles, and that saved
// notes survive the program being killed.
class NotesFileTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void createsOnFirstOpenAndListsByContact()
    {
        QTemporaryDir dir;
        // The file does not exist yet; the first open creates it.
        const QString path = dir.filePath("QN Contact Notes.isd");
        NotesFile file;
        QCOMPARE(file.open(path), records::Ok);
        QVERIFY(file.isWritable());
        // Written out of key order, yet read back below as k1 then k3.
        QCOMPARE(file.write("k3", {"A", "Acme", "Able, Ann", "Third", "{\\rtf1 c}"}), records::Ok);
        QCOMPARE(file.write("k1", {"A", "Acme", "Able, Ann", "First", "{\\rtf1 a}"}), records::Ok);
        QCOMPARE(file.write("k2", {"B", "", "Baker", "Other", "{\\rtf1 b}"}), records::Ok);
        file.close();

        QCOMPARE(file.open(path), records::Ok);
        QStringList keys;
        for (const auto& note : file.notesOf("A"))
            keys << note.key + "=" + note.record.titleField;
        QCOMPARE(keys, QStringList({"k1=First", "k3=Third"}));
        QVERIFY(file.notesOf("").empty()); // no key owns nothing, not everything
        QVERIFY(file.notesOf("C").empty());
        QCOMPARE(file.read("k2")->fileAs, QString("Baker"));
        QCOMPARE(file.remove("k2"), records::Ok);
        QVERIFY(!file.contains("k2"));

        int all = 0;
        // The callback's answer decides whether the walk goes on; the limit of 100 is never
        // reached, so the count is every note left after the removal.
        file.forEach([&](const NotesFile::Note&) { return ++all < 100; });
        QCOMPARE(all, 2);
    }

    // Writers that find no notes file all create it at once: one makes it,
    // the others must open that one rather than fail on "already exists".
    void firstWritersRacingAllOpenTheFile()
    {
        QTemporaryDir dir;
        // Six threads race on a fresh file in each of 20 rounds.
        constexpr int writers = 6;
        for (int round = 0; round < 20; ++round) {
            const QString path = dir.filePath(QString("race %1.isd").arg(round));
            // Each thread counts itself in and spins until all six have, so the opens start as
            // close together as possible.
            std::atomic<int> ready{0};
            std::array<records::Answer, writers> answers{};
            std::array<bool, writers> writable{};
            std::vector<std::thread> threads;
            for (int i = 0; i < writers; ++i) {
                threads.emplace_back([&, i] {
                    ++ready;
                    while (ready.load() < writers) {
                    }
                    NotesFile file;
                    answers[i] = file.open(path);
                    writable[i] = file.isWritable();
                    // The insert shows that each opener got a usable file, not just an Ok answer.
                    if (answers[i] == records::Ok)
                        answers[i] = file.insert(QString("k%1").arg(i), {"c", "", "", "t", "r"});
                });
            }
            for (auto& thread : threads)
                thread.join();
            for (int i = 0; i < writers; ++i) {
                QCOMPARE(answers[i], records::Ok);
                QVERIFY(writable[i]);
            }
            NotesFile file;
            QCOMPARE(file.open(path), records::Ok);
            // All six inserts landed in the one file.
            QCOMPARE(file.keysStartingWith("k").size(), writers);
        }
    }

    void foreignFileIsLeftAloneAndWritesFail()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.isd");
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a notes file");
        junk.close();

        NotesFile file;
        // Opening a file that is not a notes file fails and leaves nothing open.
        QVERIFY(file.open(path) != records::Ok);
        QVERIFY(!file.isOpen());
        QVERIFY(file.notesOf("A").empty());
        // Writing through the failed file is refused as well.
        QVERIFY(file.write("k", {"A", "", "", "t", ""}) != records::Ok);
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // The foreign bytes are exactly as they were.
        QCOMPARE(check.readAll(), QByteArray("this is not a notes file"));
    }

    void keysAreTheMomentAndNeverReused()
    {
        QTemporaryDir dir;
        NotesFile file;
        QCOMPARE(file.open(dir.filePath("n.isd")), records::Ok);
        Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(15, 7, 9)));
        // The key is the clock's moment as month/day/year and a 12-hour time with seconds.
        const QString first = file.newNoteKey();
        QCOMPARE(first, QString("3/4/2026 3:07:09 PM"));
        QCOMPARE(file.write(first, {"A", "", "", "one", ""}), records::Ok);
        const QString second = file.newNoteKey();
        // With the clock standing still, a key already in use gets " #2", then " #3", after the
        // same moment.
        QCOMPARE(second, first + " #2");
        QCOMPARE(file.write(second, {"A", "", "", "two", ""}), records::Ok);
        QCOMPARE(file.newNoteKey(), first + " #3");
        // The two keys are two distinct notes of the same contact.
        QCOMPARE(file.notesOf("A").size(), size_t(2));
    }

    void titleField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("links");
        QTest::newRow("plain") << "Minutes"
                               << "Minutes"
                               << "";
        // The field splits at the first ~~LF~~ only: the text before it is the title, and
        // everything after, further markers included, is the links; join puts them back exactly.
        QTest::newRow("links") << "Minutes~~LF~~/a.txt|/b.pdf"
                               << "Minutes"
                               << "/a.txt|/b.pdf";
        QTest::newRow("marker in links") << "T~~LF~~x~~LF~~y"
                                         << "T"
                                         << "x~~LF~~y";
        QTest::newRow("empty title") << "~~LF~~/a"
                                     << ""
                                     << "/a";
    }
    void titleField()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QString, links);
        QCOMPARE(NoteTitle::titleOf(field), title);
        QCOMPARE(NoteTitle::linksOf(field), links);
        QCOMPARE(NoteTitle::join(title, links), field);
    }

    void datePrefix_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("dated") << "1999/03/03  Minutes"
                               << "Minutes";
        QTest::newRow("undated") << "Minutes"
                                 << "Minutes";
        // A title is stripped only when it begins with a full date prefix; "1999/03" is too short
        // and "a/b/c/d" is no date.
        QTest::newRow("short") << "1999/03"
                               << "1999/03";
        QTest::newRow("slashes elsewhere") << "a/b/c/d"
                                           << "a/b/c/d";
    }
    void datePrefix()
    {
        QFETCH(QString, title);
        QFETCH(QString, stripped);
        QCOMPARE(NoteTitle::stripDatePrefix(title), stripped);
        // The prefix pads month and day to two digits and ends with two blanks.
        QCOMPARE(NoteTitle::datePrefix(QDate(1999, 3, 3)), QString("1999/03/03  "));
    }

    // A child saves notes as fast as it can and says which it has saved; it
    // is killed at a random moment, again and again. Every note it reported
    // must be there, whole, and the file must stay sound.
    void savedNotesSurviveKills()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("QN Contact Notes.isd");
        QMap<QString, QString> reported;
        // A fixed seed makes the kill moments repeat from run to run.
        QRandomGenerator random(7);
        for (int round = 0; round < 100; ++round) {
            QProcess child;
            // The child is this test program itself, started in the child mode that main checks
            // for.
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({"--child", path, QString::number(round)});
            child.start();
            QVERIFY(child.waitForStarted());
            // Killed at a random moment once it is saving.
            QVERIFY(child.waitForReadyRead(20000));
            QTest::qWait(int(random.bounded(0, 30)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
            for (const QString& line : lines) {
                const int tab = line.indexOf('\t');
                // Lines without a tab, such as the empty piece after the last newline, are
                // skipped; a later report of a key replaces an earlier one, so the map holds each
                // key's last reported contents.
                if (tab > 0)
                    reported.insert(line.left(tab), line.mid(tab + 1));
            }
        }
        // Each round rewrites only seven keys, so more than 100 distinct keys need reports from at
        // least 15 rounds.
        QVERIFY2(reported.size() > 100, qPrintable(QString::number(reported.size())));

        std::unique_ptr<records::RecordFile> check;
        // The record file's own check runs first, read-only, and that handle is closed before the
        // notes file opens the file again.
        QCOMPARE(records::RecordFile::open(path, records::Access::ReadOnly, check), records::Ok);
        QStringList problems;
        QCOMPARE(check->verify(problems), records::Ok);
        check.reset();
        NotesFile file;
        QCOMPARE(file.open(path), records::Ok);
        // A note may have been saved once more after its last report (the
        // kill came before the report), never less, and always whole.
        for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
            const auto note = file.read(it.key());
            QVERIFY2(note, qPrintable(it.key()));
            // Word four of the contents is the edit number, so a stored edit of 12 after a
            // reported 10 is allowed, while 9 is not.
            const int stored = note->contents.section(' ', 4, 4).toInt();
            QVERIFY(stored >= it.value().section(' ', 4, 4).toInt());
            // Rebuilding the contents from the stored round and edit must give the stored text
            // exactly, so a torn or mixed record fails here.
            QCOMPARE(note->contents, childContents(note->contents.section(' ', 2, 2), stored));
        }
    }
};

// The child of savedNotesSurviveKills: saves and rewrites notes until killed.
static int runChild(const QString& path, const QString& round)
{
    NotesFile file;
    if (file.open(path) != records::Ok)
        return 1;
    for (int i = 0;; ++i) {
        // Seven keys per round are rewritten in turn, so most saves replace an existing note.
        const QString key = round + "-" + QString::number(i % 7);
        const QString contents = childContents(round, i);
        if (file.write(key, {"C" + QString::number(i % 3), "Co", "Name", "Title", contents}) !=
            records::Ok)
            return 2;
        // Each line is printed only after the write returned Ok, and flushed at once, so every
        // line the parent sees is a note already saved.
        std::printf("%s\t%s\n", key.toUtf8().constData(), contents.toUtf8().constData());
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    // Started with --child, a path and a round, the program runs only the child loop under a
    // non-GUI application and never reaches the tests.
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    TestEnvironment env;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    NotesFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NotesFileTest.moc"
