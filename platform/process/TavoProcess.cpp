/*
 * Keeps the process-wide TavoProcess: a test-set override when present, else one system instance
 * built on first use.
 */
#include "TavoProcess.h"

#include "TavoSystemProcess.h"

#include <atomic>

namespace {
std::atomic<TavoProcess *> g_override { nullptr };
}

TavoProcess *TavoProcess::instance()
{
    static TavoSystemProcess system;
    TavoProcess *process = g_override;
    return process ? process : &system;
}

void TavoProcess::setInstance(TavoProcess *process)
{
    g_override = process;
}
