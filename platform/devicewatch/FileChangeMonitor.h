#pragma once

#include <string>

// Watches one file through inotify on its folder, so that a file that is written in place,
// replaced by a rename, created or deleted is all noticed. The descriptor is non-blocking:
// the owner waits for it to become readable and then calls drain().
class FileChangeMonitor
{
public:
    explicit FileChangeMonitor(std::string filePath);
    ~FileChangeMonitor();
    FileChangeMonitor(const FileChangeMonitor &) = delete;
    FileChangeMonitor &operator=(const FileChangeMonitor &) = delete;

    // The readable descriptor, or -1 when the folder cannot be watched.
    int open();
    void close();

    // Reads every pending event; returns how many of them concern the file.
    int drain();

private:
    std::string m_folder;
    std::string m_name;
    int m_fd = -1;
};
