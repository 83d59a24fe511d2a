#include "notes/NoteScan.h"

#include "platform/richtext/RichText.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <deque>
#include <future>
#include <memory>

NoteMatcher::NoteMatcher(const QString& what, SearchOptions options)
    : m_what(what), m_options(options),
      m_matcher(what, options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
{}

bool NoteMatcher::inText(const QString& text) const
{
    if (m_what.isEmpty())
        return false;
    // Every place the text occurs is tried in turn: with whole words only, a
    // first occurrence inside a longer word must not hide a later one.
    for (int at = m_matcher.indexIn(text, 0); at >= 0; at = m_matcher.indexIn(text, at + 1)) {
        if (!m_options.wholeWord || NoteSearch::boundedAsWord(text, at, int(m_what.size())))
            return true;
    }
    return false;
}

bool NoteMatcher::inRtf(const QByteArray& rtf) const
{
    return !m_what.isEmpty() && inText(richtext::rtfToText(rtf));
}

namespace NoteScan {

namespace {

// Notes go to the other threads in batches of about this many bytes of RTF:
// large enough that handing one over costs nothing next to searching it,
// small enough that progress shows often and memory stays small.
constexpr int BatchBytes = 256 * 1024;
constexpr size_t BatchNotes = 512;

struct Batch
{
    std::vector<NotesFile::Note> notes;
    std::vector<char> found;
    qsizetype bytes = 0;
    std::promise<void> done;
};

void search(Batch& batch, const NoteMatcher& matcher)
{
    batch.found.resize(batch.notes.size());
    for (size_t i = 0; i < batch.notes.size(); ++i)
        batch.found[i] = matcher.inRtf(batch.notes[i].record.rtf()) ? 1 : 0;
}

} // namespace

std::vector<NotesFile::Note> matching(const NotesFile& file, const NoteMatcher& matcher,
                                      const std::function<void(int)>& progress)
{
    std::vector<NotesFile::Note> hits;
    if (matcher.text().isEmpty())
        return hits;
    int searched = 0;
    const int threads = QThread::idealThreadCount();

    if (threads <= 1) {
        file.forEach([&](const NotesFile::Note& note) {
            if (matcher.inRtf(note.record.rtf()))
                hits.push_back(note);
            if (++searched % 256 == 0 && progress)
                progress(searched);
            return true;
        });
        if (progress)
            progress(searched);
        return hits;
    }

    // The tasks are ours to delete, and only once the pool has let go of
    // them all.
    std::vector<std::unique_ptr<QRunnable>> tasks;
    // A pool of our own: the program's global pool may be busy with other
    // work, and its threads must not outlive the notes they hold.
    QThreadPool pool;
    // The reading thread keeps one core busy itself (and searches what no
    // worker has started), so the workers take the others.
    pool.setMaxThreadCount(threads - 1);
    // Batches in the order they were read; their results are taken in that
    // order, so the hits come out in the file's order.
    struct Running
    {
        std::shared_ptr<Batch> batch;
        QRunnable* task;
        std::future<void> done;
    };
    std::deque<Running> running;
    const size_t mostRunning = size_t(4 * threads);

    const auto takeFront = [&] {
        Running& front = running.front();
        // A batch no thread has started yet is searched here rather than
        // waited for, so the reading thread never sits idle.
        if (pool.tryTake(front.task))
            front.task->run();
        // While a worker finishes it, this thread searches a later batch
        // that nobody has started (the last, so the workers keep to the
        // order), rather than wait.
        for (auto later = running.rbegin();
             later != running.rend() &&
             front.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
             ++later)
            if (later->task != front.task && pool.tryTake(later->task))
                later->task->run();
        front.done.wait();
        Batch& done = *front.batch;
        for (size_t i = 0; i < done.notes.size(); ++i)
            if (done.found[i])
                hits.push_back(std::move(done.notes[i]));
        searched += int(done.notes.size());
        running.pop_front();
        if (progress)
            progress(searched);
    };
    auto batch = std::make_shared<Batch>();
    const auto hand = [&] {
        if (batch->notes.empty())
            return;
        std::future<void> done = batch->done.get_future();
        QRunnable* task = QRunnable::create([batch, &matcher] {
            search(*batch, matcher);
            batch->done.set_value();
        });
        task->setAutoDelete(false);
        tasks.emplace_back(task);
        pool.start(task);
        running.push_back({std::move(batch), task, std::move(done)});
        batch = std::make_shared<Batch>();
        // Results already there are taken now, so progress keeps up with
        // the reading; when too much is waiting, reading waits.
        while (!running.empty() && (running.size() > mostRunning ||
                                    running.front().done.wait_for(std::chrono::seconds(0)) ==
                                        std::future_status::ready))
            takeFront();
    };

    file.forEach([&](const NotesFile::Note& note) {
        batch->bytes += note.record.contents.size();
        batch->notes.push_back(note);
        if (batch->bytes >= BatchBytes || batch->notes.size() >= BatchNotes)
            hand();
        return true;
    });
    hand();
    while (!running.empty())
        takeFront();
    pool.waitForDone();
    return hits;
}

} // namespace NoteScan
