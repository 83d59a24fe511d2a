/*
 * Checks the scripted dialogs, which answer message boxes and file and font requests from a queue
 * instead of waiting for a person. Install swaps them in as Dialogs::instance() for its scope, and
 * when the scope ends it restores the previous instance and fails the test if any queued answers
 * are left. Answers are used in the order they were queued and each request is recorded for later
 * checks; a request with no queued answer is reported as a failure instead of waiting.
 */
#include "core/ScriptedDialogs.h"

#include "core/MessageBox.h"
#include "support/TestMain.h"

class ScriptedDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void answersInOrderAndRecordsWhatWasAsked()
    {
        ScriptedDialogs::Install scripted;
        // Answers are used in order: the first message box, the second message box, then the
        // open-file request.
        scripted->expectMessageBox(QStringLiteral("Yes"), QStringLiteral("ignored: no field"));
        scripted->expectMessageBox(QStringLiteral("OK"), QStringLiteral("typed text"));
        scripted->expectOpenFileName(QStringLiteral("/tmp/letter.rtf"));

        ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                       QStringLiteral("Delete Selected Task ... Are You Sure?"));
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("Yes"));
        // The first box has no input field, so its scripted input must not become the stored
        // input.
        const QString inputBefore = MessageBoxResult::input();

        ShowMessageBox(false, false, true, true, QStringLiteral("Note"), QString(),
                       QStringLiteral("Name?"), QStringLiteral("Note Name:"), QString());
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("OK"));
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("typed text"));
        QVERIFY(inputBefore != QStringLiteral("ignored: no field"));

        QCOMPARE(Dialogs::instance().openFileName(nullptr, QStringLiteral("Link a file"),
                                                  QStringLiteral("/tmp"), QString()),
                 QStringLiteral("/tmp/letter.rtf"));

        // Only message boxes are counted here; the file request is recorded in its own list.
        QCOMPARE(scripted->messageBoxes().size(), 2);
        const MessageBoxRequest& first = scripted->messageBoxes().first();
        QVERIFY(first.yes && first.no && !first.cancel && !first.ok);
        QCOMPARE(first.picture, QStringLiteral("Trash"));
        QCOMPARE(first.heading, QStringLiteral("Delete "));
        QCOMPARE(first.message, QStringLiteral("Delete Selected Task ... Are You Sure?"));
        QVERIFY(!first.inputLabel);
        QCOMPARE(scripted->messageBoxes().last().inputLabel.value_or(QString()),
                 QStringLiteral("Note Name:"));
        QCOMPARE(scripted->openFileRequests().first().caption, QStringLiteral("Link a file"));
        // Every queued answer was used.
        QCOMPARE(scripted->pendingAnswers(), 0);
    }

    // Esc and the close box are scripted by closing the real window, so the
    // answer is the one a person would give that way.
    void escapeAndCloseBoxCloseTheRealWindow_data()
    {
        QTest::addColumn<QString>("dismissal");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        // The dismissal names are string constants; the answer follows the real box's rules, No
        // without Cancel and Cancel with it.
        QTest::newRow("Yes/No, Esc") << ScriptedDialogs::PressEscape << false << "No";
        QTest::newRow("Yes/No, close box") << ScriptedDialogs::CloseWindow << false << "No";
        QTest::newRow("Yes/No/Cancel, Esc") << ScriptedDialogs::PressEscape << true << "Cancel";
    }

    void escapeAndCloseBoxCloseTheRealWindow()
    {
        QFETCH(QString, dismissal);
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        ScriptedDialogs::Install dialogs;
        dialogs->expectMessageBox(QStringLiteral("Yes"));
        dialogs->expectMessageBox(dismissal);
        ShowMessageBox(true, true, false, false, QString(), QString(), QStringLiteral("Sure?"));
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("Yes"));
        ShowMessageBox(true, true, cancel, false, QString(), QString(), QStringLiteral("Sure?"));
        QCOMPARE(MessageBoxResult::answer(), answer);
        QCOMPARE(dialogs->messageBoxes().size(), 2);
    }

    void unscriptedQuestionFailsWithoutWaiting()
    {
        ScriptedDialogs::Install scripted;
        // Continue keeps the test running after the expected failure, so the checks below still
        // run.
        QEXPECT_FAIL("", "a question nobody scripted fails the test", Continue);
        ShowMessageBox(true, true, false, false, QString(), QStringLiteral("Delete "),
                       QStringLiteral("Are You Sure?"));
        // With no answer queued the box reads No, and the question text is kept in unexpected().
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("No"));
        QCOMPARE(scripted->unexpected().size(), 1);
        QVERIFY(scripted->unexpected().first().contains(QStringLiteral("Are You Sure?")));

        QEXPECT_FAIL("", "a question nobody scripted fails the test", Continue);
        QFont font(QStringLiteral("Serif"), 11);
        // An unscripted font request returns false and leaves the font as it was passed.
        QVERIFY(!Dialogs::instance().chooseFont(nullptr, font, QStringLiteral("Font")));
        QCOMPARE(font.pointSize(), 11);
    }

    void installPutsBackThePreviousDialogsAndChecksLeftovers()
    {
        Dialogs* before = &Dialogs::instance();
        {
            ScriptedDialogs::Install scripted;
            QCOMPARE(&Dialogs::instance(), &scripted.dialogs());
            scripted->expectNotice(QMessageBox::Yes);
            // The unused notice answer fails when Install goes out of scope at the brace below;
            // QEXPECT_FAIL marks that failure as expected.
            QEXPECT_FAIL("", "a scripted answer nobody asked for fails the test", Continue);
        }
        // Leaving the scope restores the instance that was there before.
        QCOMPARE(&Dialogs::instance(), before);
    }
};

KESTROVA_TEST_MAIN(ScriptedDialogsTest)
#include "ScriptedDialogsTest.moc"
