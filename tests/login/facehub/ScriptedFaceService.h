#pragma once

#include "KsFaceServiceCalls.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The face service as the login page's workers see it: scripted answers in order, then a
// default; a gate that holds calls until the test opens it; the images each call carried.
class ScriptedFaceService
{
public:
    using Answer = std::pair<int, std::string>;

    void addDetect(int code, const std::string &answer);
    void addSearch(int code, const std::string &answer);
    void setDefaultDetect(int code, const std::string &answer);
    // Calls of a kind wait while that kind is held.
    void holdDetects(bool hold);
    void holdSearches(bool hold);

    int detects() const { return m_detects; }
    int searches() const { return m_searches; }
    int finishedCalls() const { return m_finished; }
    std::vector<std::string> detectImages();
    std::vector<std::string> searchImages();

    KsFaceServiceCalls calls();

    // Waits until no worker thread of a face page runs in the process (the OS keeps their
    // names), then lets the GUI thread free them: a worker that outlived its page is deleted by
    // a call it queued as it finished. False when one still ran at the limit.
    static bool freeFinishedWorkers(int limitMs = 10000);

private:
    int answer(std::deque<Answer> &queue, const Answer &fallback, const bool &held, const std::string &image,
        std::vector<std::string> &images, std::atomic<int> &counter, std::string *out);
    void setHeld(bool &flag, bool hold);

    std::mutex m_mutex;
    std::condition_variable m_gateOpened;
    bool m_detectsHeld = false;
    bool m_searchesHeld = false;
    std::deque<Answer> m_detectAnswers;
    std::deque<Answer> m_searchAnswers;
    Answer m_defaultDetect { 5, std::string() };
    std::vector<std::string> m_detectImages;
    std::vector<std::string> m_searchImages;
    std::atomic<int> m_detects { 0 };
    std::atomic<int> m_searches { 0 };
    std::atomic<int> m_finished { 0 };
};
