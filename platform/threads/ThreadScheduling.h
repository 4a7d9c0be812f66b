#pragma once

#include <cstdint>

// How the calling thread asks the kernel to run it. Neither request changes the thread's share
// of the CPU or needs a privilege; where the kernel lacks a setting the request changes nothing
// and the program works as before.
class ThreadScheduling
{
public:
    // For a thread that sleeps until something happens and must then run at once (the screen
    // capture, whose frames are stamped with the moment they were read): a short time slice, so
    // that its wake-up preempts threads busy computing instead of waiting for their slices to end.
    // False when the kernel refused the request.
    static bool requestPromptWakeups();
    // For a thread that computes in bulk (encoders, writers): batch scheduling, so that its
    // wake-ups never preempt a capture thread. Threads it starts afterwards inherit it.
    static bool markAsBulkWork();

    // The slice asked for: about one grab of a full screen, so a capture wakes within that of
    // its moment; the kernel's default (0.75 ms x (1 + log2 of the cores)) lets each busy
    // thread keep the core for several milliseconds.
    static constexpr uint64_t kPromptSliceNs = 1000000;

    // The slice the kernel gives the calling thread in ns; 0 when it does not say.
    static uint64_t currentSliceNs();
};
