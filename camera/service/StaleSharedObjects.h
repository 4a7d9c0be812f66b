#pragma once

#include <string>
#include <vector>

// Shared objects (frame blocks, shared frames, their semaphores) that an instance of the
// service left behind when it ended without its teardown (killed, crashed). The next instance
// removes every one of its own user and session, held or not, before it makes any of its own.
namespace StaleSharedObjects {

// The file names removed from folder (the system's shared-memory folder by default). Only a
// name goes: a client that still maps an object keeps its view until it lets go, and one that
// opens its camera again gets the new instance's objects.
std::vector<std::string> removeLeftBehind(const std::string &folder = "/dev/shm");

} // namespace StaleSharedObjects
