#pragma once

// The cloud drive and lesson records of the fake cloud with the uploads kept: a streamed upload
// is stored under a folder by its remote path, and a lesson record made of it gets a
// "preview_url" on this server that serves the uploaded bytes, so a local run can be shared and
// watched end to end.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fakecloud {

class FakeCloudRouter;
struct RecordedRequest;
struct Reply;

class FakeLessonDrive
{
public:
    // Keeps uploads under storeDir (created when missing); the bucket named in answers.
    explicit FakeLessonDrive(std::string storeDir, std::string bucket = "local");
    FakeLessonDrive(const FakeLessonDrive &) = delete;
    FakeLessonDrive &operator=(const FakeLessonDrive &) = delete;

    // "/api/pan/upload" (PUT), "/api/pan/folders", "/api/pan/list" (the root lists the lessons'
    // folder, a folder its kept files), "/api/pan/filesinfo", "/api/pan/createfile",
    // "/api/weike/bucket", "/api/weike/create" (signed), the preview page "/weike/preview" and
    // the file address "/pan/download" (open, GET). The router
    // keeps a share of this object: it may be dropped by the caller.
    static std::shared_ptr<FakeLessonDrive> install(FakeCloudRouter &router, const std::string &storeDir);

    // Where an upload to remotePath is (or would be) kept; empty for a path that would leave
    // the folder (empty, "." or ".." components, control characters, backslashes).
    std::string storedPath(const std::string &remotePath) const;
    const std::string &storeDir() const { return storeDir_; }

    static const char *folderId() { return "1"; }
    static const char *folderName() { return "我的微课"; }

private:
    Reply upload(const RecordedRequest &request);
    Reply bucket(const RecordedRequest &request) const;
    Reply createLesson(const RecordedRequest &request);
    Reply preview(const RecordedRequest &request) const;
    Reply listing(const RecordedRequest &request) const;
    Reply filesInfo(const RecordedRequest &request);
    Reply download(const RecordedRequest &request) const;
    std::string fileOfId(const std::string &uid, const std::string &id, std::string &name) const;

    std::string storeDir_;
    std::string incomingDir_;
    std::string bucket_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> lessons_; // id -> stored file
    std::uint64_t nextLesson_ = 1;
};

} // namespace fakecloud
