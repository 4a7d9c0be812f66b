#pragma once

#include <string>
#include <vector>

// Shared objects (frame blocks, shared frames, their semaphores) that an instance of the
// service left behind when it ended without its teardown (killed, crashed). The next instance
// removes the ones of its own user and session that no live process maps or holds open.
namespace StaleSharedObjects {

// The file names removed from folder (the system's shared-memory folder by default).
std::vector<std::string> removeUnheld(const std::string &folder = "/dev/shm");

// The shared-memory file names that some process of ours maps or holds open.
std::vector<std::string> heldNames(const std::string &folder);

} // namespace StaleSharedObjects
