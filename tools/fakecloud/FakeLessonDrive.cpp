#include "FakeLessonDrive.h"

#include "FakeCloudRouter.h"
#include "FakeCloudTypes.h"

#include <json/json.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace fakecloud {

namespace {

std::string toText(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Reply answer(bool success, const std::string &message, const Json::Value &data = Json::Value(), int status = 200)
{
    Json::Value body;
    body["success"] = success;
    body["message"] = message;
    if (!data.isNull())
        body["data"] = data;
    Reply reply;
    reply.status = status;
    reply.body = toText(body);
    return reply;
}

bool safeComponent(const std::string &part)
{
    if (part.empty() || part == "." || part == "..")
        return false;
    for (const char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    }
    return true;
}

// The remote folder a listing asks for: the same layout the bucket answer gives.
std::string folderPath(const std::string &uid, const std::string &folderId)
{
    return "/wpan/" + uid + "/" + folderId;
}

} // namespace

FakeLessonDrive::FakeLessonDrive(std::string storeDir, std::string bucket)
    : storeDir_(std::move(storeDir))
    , incomingDir_(storeDir_ + "/.incoming")
    , bucket_(std::move(bucket))
{
    std::error_code error;
    fs::create_directories(incomingDir_, error);
}

std::shared_ptr<FakeLessonDrive> FakeLessonDrive::install(FakeCloudRouter &router, const std::string &storeDir)
{
    auto drive = std::make_shared<FakeLessonDrive>(storeDir);
    const auto handled = [drive](Reply (FakeLessonDrive::*member)(const RecordedRequest &)) {
        Route route;
        route.handler = [drive, member](const RecordedRequest &request) { return ((*drive).*member)(request); };
        return route;
    };
    Route upload = handled(&FakeLessonDrive::upload);
    upload.bodyDir = drive->incomingDir_;
    router.setRoute("PUT", "/api/pan/upload", upload);

    Route bucket;
    bucket.handler = [drive](const RecordedRequest &request) { return drive->bucket(request); };
    router.setRoute("*", "/api/weike/bucket", bucket);
    router.setRoute("*", "/api/weike/create", handled(&FakeLessonDrive::createLesson));

    Route preview;
    preview.checkAuth = false; // a browser or a phone opens it from the QR code
    preview.handler = [drive](const RecordedRequest &request) { return drive->preview(request); };
    router.setRoute("GET", "/weike/preview", preview);

    Route folders;
    Json::Value folder;
    folder["Folder_ID"] = folderId();
    folder["Folder_FID"] = "0";
    folder["Folder_Name"] = folderName();
    Json::Value list(Json::arrayValue);
    list.append(folder);
    folders.reply = answer(true, "ok", list);
    router.setRoute("*", "/api/pan/folders", folders);

    Route created;
    created.reply = answer(true, "ok");
    router.setRoute("*", "/api/pan/createfile", created);

    Route listing;
    listing.handler = [drive](const RecordedRequest &request) {
        Json::Value data;
        data["folders"] = Json::Value(Json::arrayValue);
        data["files"] = Json::Value(Json::arrayValue);
        const std::string dir = drive->storedPath(folderPath(request.field("uid"), request.field("folder_id")));
        std::error_code error;
        if (!dir.empty() && fs::is_directory(dir, error)) {
            for (const auto &entry : fs::directory_iterator(dir, error)) {
                Json::Value file;
                file["F_Filename"] = entry.path().filename().string();
                data["files"].append(file);
            }
        }
        return answer(true, "ok", data);
    };
    router.setRoute("*", "/api/pan/list", listing);
    return drive;
}

std::string FakeLessonDrive::storedPath(const std::string &remotePath) const
{
    // Remote paths start with "/"; every component after it must be a plain name.
    const std::string relative = !remotePath.empty() && remotePath.front() == '/' ? remotePath.substr(1) : remotePath;
    if (relative.empty())
        return std::string();
    std::string path = storeDir_;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        // The store's own scratch folder is no remote path.
        if (!safeComponent(part) || (start == 0 && part == ".incoming"))
            return std::string();
        path += "/" + part;
        start = end + 1;
    }
    return path;
}

Reply FakeLessonDrive::upload(const RecordedRequest &request)
{
    const std::string target = storedPath(request.field("remote_path"));
    if (target.empty())
        return answer(false, "bad remote_path", Json::Value(), 400);
    if (request.storedBodyPath.empty())
        return answer(false, "the upload could not be kept", Json::Value(), 500);
    const std::string declared = request.field("file_size");
    if (!declared.empty() && declared != std::to_string(request.bodySize))
        return answer(false, "size differs from file_size", Json::Value(), 400);
    std::error_code error;
    fs::create_directories(fs::path(target).parent_path(), error);
    fs::rename(request.storedBodyPath, target, error);
    if (error)
        return answer(false, "the upload could not be kept", Json::Value(), 500);
    return answer(true, "ok");
}

Reply FakeLessonDrive::bucket(const RecordedRequest &request) const
{
    Json::Value data;
    data["bucket"]["bucket"] = bucket_;
    data["upload_path"] = folderPath(request.field("uid"), folderId());
    return answer(true, "ok", data);
}

Reply FakeLessonDrive::createLesson(const RecordedRequest &request)
{
    const std::string file = storedPath(request.field("url"));
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
        return answer(false, "no such upload");
    std::string id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = std::to_string(nextLesson_++);
        lessons_[id] = file;
    }
    const std::string host = request.header("Host");
    Json::Value data;
    data["id"] = id;
    data["name"] = request.field("name");
    data["preview_url"] = "http://" + (host.empty() ? std::string("127.0.0.1") : host) + "/weike/preview?id=" + id;
    return answer(true, "ok", data);
}

Reply FakeLessonDrive::preview(const RecordedRequest &request) const
{
    std::string file;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = lessons_.find(request.field("id"));
        if (found != lessons_.end())
            file = found->second;
    }
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
        return answer(false, "no such lesson", Json::Value(), 404);
    Reply reply;
    reply.filePath = file;
    reply.contentType = "video/mp4";
    return reply;
}

} // namespace fakecloud
