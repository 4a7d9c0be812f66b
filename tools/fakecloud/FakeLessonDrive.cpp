/*
 * Stands in for the cloud drive and lesson records, keeping uploads as real files under a store
 * directory. install registers routes whose handlers each capture a shared pointer to one drive.
 * An upload arrives in the ".incoming" scratch folder named by the upload route's bodyDir, and the
 * handler renames it to storedPath(remote_path). createLesson records an id-to-file entry under
 * mutex_, and preview reads that entry back. listing, filesInfo and download find files through
 * hex ids that encode folder and name, and every remote path passes through storedPath before it
 * touches the disk.
 */
#include "FakeLessonDrive.h"

#include "FakeCloudRouter.h"
#include "FakeCloudTypes.h"
#include "FakeJsonReply.h"

#include <json/json.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace fakecloud {

namespace {

// Same envelope as succeeded() and failure(), but with a chosen HTTP status so that errors can
// answer 400, 404 or 500; "data" is left out when null.
Reply driveReply(bool success, const std::string &message, const Json::Value &data = Json::Value(), int status = 200)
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

// The caller splits on "/", so a part never holds one. Empty parts (from "//" or a trailing
// slash), "." and "..", bytes below 0x20, DEL and backslash are refused. Bytes of 0x80 and above
// pass, so UTF-8 names are accepted.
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
    // Neither argument is checked here; storedPath checks the result when it is mapped to disk.
    // Example: uid "7" gives "/wpan/7/1".
    return "/wpan/" + uid + "/" + folderId;
}

// A file's id on the drive: its folder and name, hex-encoded, so that no table is kept.
std::string fileId(const std::string &folderId, const std::string &name)
{
    // Each byte becomes two lowercase hex digits, high nibble first. Example: folder "1" and name
    // "a.mp4" give the text "1/a.mp4" and the id "312f612e6d7034".
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (const char ch : folderId + "/" + name) {
        const auto c = static_cast<unsigned char>(ch);
        id += digits[c >> 4];
        id += digits[c & 15];
    }
    return id;
}

// (folder id, name) of a file id; false for anything fileId() did not make.
bool parseFileId(const std::string &id, std::string &folderId, std::string &name)
{
    // fileId always yields an even, non-empty length made only of lowercase hex digits. Anything
    // else, uppercase included, is refused.
    if (id.empty() || id.size() % 2)
        return false;
    std::string text;
    for (std::size_t i = 0; i < id.size(); i += 2) {
        const std::string pair = id.substr(i, 2);
        // The pair is checked before stoi, so stoi only ever sees two valid hex digits and cannot
        // throw here.
        if (pair.find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        text += static_cast<char>(std::stoi(pair, nullptr, 16));
    }
    // The text is split at the first "/", so a name may itself contain "/". storedPath then checks
    // each of its components.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    folderId = text.substr(0, slash);
    name = text.substr(slash + 1);
    return !folderId.empty() && !name.empty();
}

// "yyyy-MM-dd hh:mm:ss" of the last write, local time, as the drive's listings give dates.
std::string fileTime(const fs::path &path)
{
    struct stat info
    {
    };
    // If stat fails, for example on a folder with no uploads yet or on an empty path, the current
    // time is used instead.
    const std::time_t seconds = ::stat(path.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
    std::tm local {};
    // localtime_r writes into the caller's struct rather than a shared static buffer, so
    // concurrent handlers do not overwrite each other's result.
    localtime_r(&seconds, &local);
    char text[32];
    // The formatted text is 19 characters plus the terminator, which fits in 32.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string baseUrlOf(const RecordedRequest &request)
{
    const std::string host = request.header("Host");
    return "http://" + (host.empty() ? std::string("127.0.0.1") : host) + "/";
}

} // namespace

FakeLessonDrive::FakeLessonDrive(std::string storeDir, std::string bucket)
    : storeDir_(std::move(storeDir))
    , incomingDir_(storeDir_ + "/.incoming")
    , bucket_(std::move(bucket))
{
    std::error_code error;
    // The error_code overload keeps a failure here from throwing out of the constructor; the error
    // is ignored.
    fs::create_directories(incomingDir_, error);
}

std::shared_ptr<FakeLessonDrive> FakeLessonDrive::install(FakeCloudRouter &router, const std::string &storeDir)
{
    // The drive uses the default bucket "local". Each handler keeps a share of it, so it lives as
    // long as the routes do.
    auto drive = std::make_shared<FakeLessonDrive>(storeDir);
    // This local lambda hides the free handled(). It binds a member function to the shared drive
    // and leaves checkAuth at the Route default, which preview and download switch off.
    const auto handled = [drive](Reply (FakeLessonDrive::*member)(const RecordedRequest &)) {
        Route route;
        route.handler = [drive, member](const RecordedRequest &request) { return ((*drive).*member)(request); };
        return route;
    };
    Route upload = handled(&FakeLessonDrive::upload);
    // The upload body is written into the scratch folder inside storeDir_, and upload() then
    // renames it into place.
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
    // Fixed at install time, this is the same single folder that listing's root answer shows, but
    // without User_id or date.
    folder["Folder_ID"] = folderId();
    folder["Folder_FID"] = "0";
    folder["Folder_Name"] = folderName();
    Json::Value list(Json::arrayValue);
    list.append(folder);
    folders.reply = driveReply(true, "ok", list);
    router.setRoute("*", "/api/pan/folders", folders);

    Route created;
    // Always answers success and creates nothing.
    created.reply = driveReply(true, "ok");
    router.setRoute("*", "/api/pan/createfile", created);

    Route listing;
    listing.handler = [drive](const RecordedRequest &request) { return drive->listing(request); };
    router.setRoute("*", "/api/pan/list", listing);
    router.setRoute("*", "/api/pan/filesinfo", handled(&FakeLessonDrive::filesInfo));
    Route download;
    download.checkAuth = false; // a download address is opened as it is
    download.handler = [drive](const RecordedRequest &request) { return drive->download(request); };
    router.setRoute("GET", "/pan/download", download);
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
    // Using "<=" makes the loop examine the empty part that follows a trailing slash, so that part
    // is refused instead of silently dropped.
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
    // The checks run in a fixed order: a bad path answers 400 before a missing stored body answers
    // 500.
    const std::string target = storedPath(request.field("remote_path"));
    if (target.empty())
        return driveReply(false, "bad remote_path", Json::Value(), 400);
    if (request.storedBodyPath.empty())
        return driveReply(false, "the upload could not be kept", Json::Value(), 500);
    const std::string declared = request.field("file_size");
    // The sizes are compared as decimal text, so a declared "0100" for 100 bytes is refused. An
    // absent file_size skips the check.
    if (!declared.empty() && declared != std::to_string(request.bodySize))
        return driveReply(false, "size differs from file_size", Json::Value(), 400);
    std::error_code error;
    // A failure to create directories is ignored here; the rename below reports it. The rename
    // moves the file, and on POSIX it replaces an existing file at the target.
    fs::create_directories(fs::path(target).parent_path(), error);
    fs::rename(request.storedBodyPath, target, error);
    if (error)
        return driveReply(false, "the upload could not be kept", Json::Value(), 500);
    return driveReply(true, "ok");
}

Reply FakeLessonDrive::bucket(const RecordedRequest &request) const
{
    Json::Value data;
    data["bucket"]["bucket"] = bucket_;
    // upload_path is "/wpan/<uid>/1". Uploads placed under it show up when listing folder "1" for
    // that uid.
    data["upload_path"] = folderPath(request.field("uid"), folderId());
    return driveReply(true, "ok", data);
}

Reply FakeLessonDrive::createLesson(const RecordedRequest &request)
{
    // "url" is a remote path in the same form as upload's remote_path, and the file must already
    // have been uploaded.
    const std::string file = storedPath(request.field("url"));
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
        return driveReply(false, "no such upload");
    std::string id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids count up from 1 and are never reused or removed. Creating a lesson twice from the
        // same file gives two ids.
        id = std::to_string(nextLesson_++);
        lessons_[id] = file;
    }
    const std::string host = request.header("Host");
    Json::Value data;
    data["id"] = id;
    data["name"] = request.field("name");
    data["preview_url"] = "http://" + (host.empty() ? std::string("127.0.0.1") : host) + "/weike/preview?id=" + id;
    return driveReply(true, "ok", data);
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
    // A lesson whose file has since been removed answers 404, like an unknown id.
    if (file.empty() || !fs::is_regular_file(file, error))
        return driveReply(false, "no such lesson", Json::Value(), 404);
    Reply reply;
    reply.filePath = file;
    reply.contentType = "video/mp4";
    return reply;
}

// The root holds the lessons' folder; a folder lists the files kept in it, with the fields the
// drive's file dialog reads.
Reply FakeLessonDrive::listing(const RecordedRequest &request) const
{
    const std::string uid = request.field("uid");
    const std::string folder = request.field("folder_id");
    Json::Value data;
    data["folders"] = Json::Value(Json::arrayValue);
    data["files"] = Json::Value(Json::arrayValue);
    // An empty or "0" folder id is the root, which always lists the one lessons' folder.
    if (folder.empty() || folder == "0") {
        Json::Value entry;
        entry["Folder_ID"] = folderId();
        entry["Folder_FID"] = "0";
        entry["Folder_Name"] = folderName();
        entry["User_id"] = uid;
        entry["Folder_Date"] = fileTime(storedPath(folderPath(uid, folderId())));
        data["folders"].append(entry);
        return driveReply(true, "ok", data);
    }
    const std::string dir = storedPath(folderPath(uid, folder));
    std::error_code error;
    // An unknown or refused folder answers success with empty lists, not an error.
    if (dir.empty() || !fs::is_directory(dir, error))
        return driveReply(true, "ok", data);
    // Files come in directory iteration order; entries that are not regular files, such as
    // subfolders, are skipped.
    for (const auto &item : fs::directory_iterator(dir, error)) {
        if (!item.is_regular_file(error))
            continue;
        const std::string name = item.path().filename().string();
        const std::string ext = item.path().extension().string();
        Json::Value file;
        file["F_ID"] = fileId(folder, name);
        file["F_Filename"] = name;
        // The extension is given without its dot: "a.mp4" gives "mp4".
        file["F_Ext"] = ext.empty() ? std::string() : ext.substr(1);
        file["F_Filesize"] = std::to_string(fs::file_size(item.path(), error));
        file["F_Filedate"] = fileTime(item.path());
        file["F_Url"] = baseUrlOf(request) + "pan/download?uid=" + uid + "&id=" + fileId(folder, name);
        file["User_id"] = uid;
        file["Folder_id"] = folder;
        data["files"].append(file);
    }
    return driveReply(true, "ok", data);
}

// The kept file a drive id names (and its name), or empty.
std::string FakeLessonDrive::fileOfId(const std::string &uid, const std::string &id, std::string &name) const
{
    std::string folder;
    if (!parseFileId(id, folder, name))
        return std::string();
    // The decoded folder and name are rebuilt into a remote path and passed through storedPath, so
    // decoded ".." or control characters are refused.
    const std::string path = storedPath(folderPath(uid, folder) + "/" + name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error) ? path : std::string();
}

// "F_ID_LIST" is "[id,...]"; each known file answers with its name, size and address.
Reply FakeLessonDrive::filesInfo(const RecordedRequest &request)
{
    const std::string uid = request.field("uid");
    std::string list = request.field("F_ID_LIST");
    // The list must be bracketed. Entries are split on "," with no trimming, so "[a, b]" yields "
    // b", which fails the hex check. "[]" yields one empty id.
    if (list.size() < 2 || list.front() != '[' || list.back() != ']')
        return driveReply(false, "bad F_ID_LIST");
    list = list.substr(1, list.size() - 2);
    Json::Value data(Json::arrayValue);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string id = list.substr(start, end - start);
        // start moves on before any continue, so a skipped id cannot stall the loop.
        start = end + 1;
        std::string name;
        const std::string path = fileOfId(uid, id, name);
        if (path.empty())
            continue;
        std::error_code error;
        Json::Value file;
        file["F_ID"] = id;
        file["F_Filename"] = name;
        file["F_Filesize"] = std::to_string(fs::file_size(path, error));
        file["downloadUrl"] = baseUrlOf(request) + "pan/download?uid=" + uid + "&id=" + id;
        data.append(file);
    }
    // The request fails only when no id matched; if some are unknown, the known ones are still
    // answered.
    if (data.empty())
        return driveReply(false, "no such file");
    return driveReply(true, "ok", data);
}

Reply FakeLessonDrive::download(const RecordedRequest &request) const
{
    std::string name;
    const std::string path = fileOfId(request.field("uid"), request.field("id"), name);
    if (path.empty())
        return driveReply(false, "no such file", Json::Value(), 404);
    Reply reply;
    reply.filePath = path;
    // The file is served as raw bytes, whatever its extension.
    reply.contentType = "application/octet-stream";
    return reply;
}

} // namespace fakecloud
