#pragma once

#include "ThreadScheduling.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

// This process's threads, and how the kernel schedules them.
struct ThreadSchedulingProbe
{
    struct Thread
    {
        std::string name;
        int policy = -1;
        uint64_t sliceNs = 0; // 0 when the kernel does not say
    };

    static std::vector<Thread> all()
    {
        std::vector<Thread> threads;
        DIR *dir = opendir("/proc/self/task");
        if (!dir)
            return threads;
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = std::string("/proc/self/task/") + entry->d_name;
            Thread thread;
            std::getline(std::ifstream(task + "/comm"), thread.name);
            thread.policy = sched_getscheduler(std::stoi(entry->d_name));
            std::ifstream sched(task + "/sched");
            for (std::string line; std::getline(sched, line);) {
                if (line.rfind("se.slice", 0) == 0 && line.find(':') != std::string::npos)
                    thread.sliceNs = std::stoull(line.substr(line.find(':') + 1));
            }
            threads.push_back(thread);
        }
        closedir(dir);
        return threads;
    }

    static std::vector<Thread> named(const std::string &name)
    {
        std::vector<Thread> threads = all();
        threads.erase(std::remove_if(threads.begin(), threads.end(), [&](const Thread &t) { return t.name != name; }),
            threads.end());
        return threads;
    }

    // Whether this kernel gives a thread the slice it asks for (it reports one, and the request
    // changes it); a kernel that does not leaves the request without effect.
    static bool kernelTakesCustomSlices()
    {
        uint64_t slice = 0;
        std::thread([&] {
            ThreadScheduling::requestPromptWakeups();
            slice = ThreadScheduling::currentSliceNs();
        }).join();
        return slice == ThreadScheduling::kPromptSliceNs;
    }
};
