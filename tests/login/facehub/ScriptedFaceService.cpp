/*
 * Serves scripted face-service answers to the login page's worker threads and records what they
 * sent. calls() hands out detect and search functions bound to this object; each one runs
 * answer(). Under one mutex, answer() counts the call, keeps the image, waits while that kind is
 * held, and then takes the next queued answer or a fallback. Holding flips a flag and wakes all
 * waiters. freeFinishedWorkers watches the process's thread names until no face worker runs, then
 * delivers the events that delete them.
 */
#include "ScriptedFaceService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

void ScriptedFaceService::addDetect(int code, const std::string &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_detectAnswers.emplace_back(code, answer);
}

void ScriptedFaceService::addSearch(int code, const std::string &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchAnswers.emplace_back(code, answer);
}

void ScriptedFaceService::setDefaultDetect(int code, const std::string &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultDetect = { code, answer };
}

void ScriptedFaceService::holdDetects(bool hold)
{
    setHeld(m_detectsHeld, hold);
}

void ScriptedFaceService::holdSearches(bool hold)
{
    setHeld(m_searchesHeld, hold);
}

void ScriptedFaceService::setHeld(bool &flag, bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        flag = hold;
    }
    // Notifying after the lock is released is enough, because waiters recheck the flag under the
    // mutex and so cannot miss the change.
    m_gateOpened.notify_all();
}

std::vector<std::string> ScriptedFaceService::detectImages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_detectImages;
}

std::vector<std::string> ScriptedFaceService::searchImages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchImages;
}

int ScriptedFaceService::answer(std::deque<Answer> &queue, const Answer &fallback, const bool &held,
    const std::string &image, std::vector<std::string> &images, std::atomic<int> &counter, std::string *out)
{
    Answer next;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++counter;
        images.push_back(image);
        // Counting and recording come before the wait, so a test sees a held call as arrived while
        // it is still blocked.
        m_gateOpened.wait(lock, [&held] { return !held; });
        next = fallback;
        if (!queue.empty()) {
            next = queue.front();
            queue.pop_front();
        }
    }
    // Only a zero code writes the answer text to out; any other code leaves out untouched.
    if (next.first == 0)
        *out = next.second;
    // The last touch of this object: a test may let it go as soon as it sees the count.
    ++m_finished;
    return next.first;
}

KsFaceServiceCalls ScriptedFaceService::calls()
{
    KsFaceServiceCalls calls;
    calls.detect = [this](const std::string &image, std::string *out) {
        return answer(m_detectAnswers, m_defaultDetect, m_detectsHeld, image, m_detectImages, m_detects, out);
    };
    calls.search = [this](const std::string &image, std::string *out) {
        // Once its queue is empty, search falls back to code 5 with no text; detect falls back to
        // m_defaultDetect, which starts at the same value.
        return answer(
            m_searchAnswers, Answer { 5, std::string() }, m_searchesHeld, image, m_searchImages, m_searches, out);
    };
    return calls;
}

namespace {

int runningWorkers()
{
    int running = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Each Linux thread's comm file holds its name; only threads named faceCheck or faceSearch are
    // counted, and unreadable entries are skipped.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        running += name == "faceCheck" || name == "faceSearch";
    }
    return running;
}

} // namespace

bool ScriptedFaceService::freeFinishedWorkers(int limitMs)
{
    const bool ended = QTest::qWaitFor([] { return runningWorkers() == 0; }, limitMs);
    // The first pass delivers calls queued by finishing workers; the second runs the deferred
    // deletions those calls requested.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ended;
}
