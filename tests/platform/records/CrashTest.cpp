// A writer process is killed (SIGKILL) at random moments, hundreds of times,
// while it writes, flushes, closes and reopens one record file. Afterwards
// the file must be sound, every record whose flush had returned must be there
// with its contents, and every acknowledged delete must have stuck.

#include "RecordFixture.h"
#include "platform/records/RecordFile.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace records;

class CrashTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void acknowledgedWritesSurviveKills();
};

namespace {

constexpr int kRounds = 200;

struct Acknowledged
{
    QSet<qint64> present;
    QSet<qint64> removed;
    QSet<qint64> uncertain; // a delete that may or may not have happened
    qint64 last = -1;       // highest number whose write was acknowledged
};

// Reads the writer's acknowledgements; a line cut short by the kill does not
// count.
void takeAcknowledgements(const QByteArray& output, Acknowledged& acks, bool& lastWasPut)
{
    const QList<QByteArray> lines = output.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) { // the last piece has no newline
        const QByteArray& line = lines[i];
        if (line == "ready")
            continue;
        const qint64 n = line.mid(2).toLongLong();
        if (line.startsWith("+k")) {
            acks.present.insert(n);
            acks.last = std::max(acks.last, n);
            lastWasPut = true;
        } else if (line.startsWith("-k")) {
            acks.present.remove(n);
            acks.uncertain.remove(n);
            acks.removed.insert(n);
            lastWasPut = false;
        }
    }
}

// Checks `numbers` against the file; answers a description of the first
// fault, or an empty text.
QString check(const QString& path, const Acknowledged& acks, const QList<qint64>& numbers,
              bool wholeFile)
{
    std::unique_ptr<RecordFile> file;
    const Answer opened = RecordFile::open(path, Access::ReadOnly, file);
    if (opened == NoSuchFile && acks.present.isEmpty() && acks.removed.isEmpty())
        return QString();
    if (opened != Ok)
        return QStringLiteral("open answered %1").arg(opened);
    if (wholeFile) {
        QStringList problems;
        if (file->verify(problems) != Ok)
            return QStringLiteral("unsound: ") + problems.join(QStringLiteral("; "));
    }
    QString key;
    Record record;
    for (const qint64 n : numbers) {
        if (acks.uncertain.contains(n))
            continue;
        const Answer answer = file->get(0, GetEqual, fixture::crashKey(n), key, record);
        if (acks.present.contains(n) && (answer != Ok || record != fixture::crashRecord(n)))
            return QStringLiteral("acknowledged record %1 lost (answer %2)").arg(n).arg(answer);
        if (acks.removed.contains(n) && answer != NotFound)
            return QStringLiteral("acknowledged delete of %1 undone (answer %2)")
                .arg(n)
                .arg(answer);
    }
    return QString();
}

} // namespace

void CrashTest::acknowledgedWritesSurviveKills()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crash.isd"));
    const quint32 seed = qEnvironmentVariableIsSet("KESTROVA_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("KESTROVA_CRASH_SEED"))
                             : QRandomGenerator::securelySeeded().generate();
    qInfo("seed %u (set KESTROVA_CRASH_SEED to repeat)", seed);
    QRandomGenerator random(seed);

    Acknowledged acks;
    int killedWhileWriting = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QStringLiteral(KESTROVA_CRASH_WRITER), {path, QString::number(acks.last + 1)});
        QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));

        // Every other round the kill may land anywhere, starting up and
        // opening included; otherwise only once the writer is writing.
        QByteArray output;
        if (round % 2 == 1) {
            QElapsedTimer waiting;
            waiting.start();
            while (!output.contains("ready\n") && waiting.elapsed() < 20000) {
                writer.waitForReadyRead(100);
                output += writer.readAllStandardOutput();
            }
            QVERIFY2(output.contains("ready\n"), writer.readAllStandardError().constData());
        }
        QElapsedTimer delay;
        delay.start();
        const int wait = random.bounded(1, 40);
        while (delay.elapsed() < wait && writer.state() == QProcess::Running)
            writer.waitForReadyRead(int(wait - delay.elapsed()));
        QVERIFY2(writer.state() == QProcess::Running,
                 qPrintable(QStringLiteral("writer stopped by itself with %1: %2")
                                .arg(writer.exitCode())
                                .arg(QString::fromLocal8Bit(writer.readAllStandardError()))));
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));
        output += writer.readAllStandardOutput();

        const qint64 before = acks.last;
        bool lastWasPut = false;
        takeAcknowledgements(output, acks, lastWasPut);
        // Killed between a write's acknowledgement and the delete that
        // follows it: that delete may have happened or not.
        if (lastWasPut && acks.last % 7 == 0 && acks.last >= 5)
            acks.uncertain.insert(acks.last - 5);
        if (acks.last > before)
            ++killedWhileWriting;

        QList<qint64> recent;
        for (qint64 n = std::max<qint64>(0, before - 10); n <= acks.last; ++n)
            recent << n;
        const QString fault = check(path, acks, recent, round % 25 == 24);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + fault));
    }

    QList<qint64> all;
    for (qint64 n = 0; n <= acks.last; ++n)
        all << n;
    const QString fault = check(path, acks, all, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    qInfo("%d kills, %d of them after new acknowledged writes; %lld records written", kRounds,
          killedWhileWriting, acks.last + 1);
    QVERIFY(killedWhileWriting > kRounds / 4);
}

void CrashTest::initTestCase()
{
    // Every open and close logs at debug level; keep the report to warnings.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.records.debug=false"));
}

KESTROVA_TEST_MAIN(CrashTest)
#include "CrashTest.moc"
