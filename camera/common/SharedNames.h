#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names of a camera's shared objects. The service and every client derive them the same way
// from the camera id: each UTF-16 unit as lowercase hex, two digits below 0x100, else four.
namespace SharedNames {

std::string hexName(const std::wstring &cameraId);
std::string sharedMemName(const std::wstring &cameraId); // hex name + ".sharedmem"
std::string semaphoreName(const std::wstring &cameraId); // hex name + ".sharedmem.rwlock"

// The system-wide name of a session object: "/tusb-<uid>-<runtime folder hash>-<name>", so
// users and login sessions (and parallel tests with their own runtime folders) stay apart.
// Names too long for the system become "/tusb-<uid>-<hash>-" + SHA-256 of the name.
std::string posixName(const std::string &name);
// The shared frame of a handle: "/tusbtex-<uid>-<runtime folder hash>-<handle>".
std::string textureName(uint32_t handle);
// The beginnings of this user's and session's names, without the leading "/": every object
// (frame block, shared frame) starts with one of them; a semaphore's file adds "sem." in front.
std::vector<std::string> sessionPrefixes();

} // namespace SharedNames
