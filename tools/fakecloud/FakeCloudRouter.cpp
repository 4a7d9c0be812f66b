/*
 * Serves every HTTP request of the fake cloud. mount sends all methods and paths to handle. handle
 * records the request (query, headers, body or multipart parts with their SHA-256), checks its
 * signature against the current keys, and chooses a reply from the matched route, a pending fault
 * or the route's handler. The reply is sent inline or streamed from a file. Routes, faults, keys,
 * file mode, log sink and recorded requests share one mutex; one condition variable wakes both
 * waitForRequests and replies held by a delay or silence.
 */
#include "FakeCloudRouter.h"

#include "FakeCloudForm.h"
#include "FakeCloudSignature.h"
#include "Sha256Stream.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

namespace fakecloud {

namespace {

// Bodies above this are counted, not kept: they are uploads, not forms.
constexpr std::size_t kMaxKeptBody = 1 << 20;

std::string normalisedPath(const std::string &path)
{
    // Route and fault keys are "METHOD /path", so "api/x" and "/api/x" give the same key.
    return !path.empty() && path.front() == '/' ? path : "/" + path;
}

Route notFoundRoute()
{
    Route route;
    route.reply.status = 404;
    route.reply.body = R"({"error":"no such route"})";
    // The not-found default answers even unsigned requests.
    route.checkAuth = false;
    return route;
}

Reply unauthorizedReply()
{
    Reply reply;
    reply.status = 401;
    reply.body = R"({"error":"signature check failed"})";
    return reply;
}

bool looksLikeJson(const std::string &body)
{
    // Only the first non-blank character counts: "  [1" is taken as JSON, while an empty or
    // all-blank body is not.
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (body[first] == '{' || body[first] == '[');
}

Fields signedFields(const RecordedRequest &record)
{
    // Order: query fields, then form fields, then decoded multipart text parts; the signature
    // check gets this list.
    Fields fields = record.queryFields;
    fields.insert(fields.end(), record.bodyFields.begin(), record.bodyFields.end());
    // Multipart text parts carry the values in their signed, encoded form.
    for (const auto &[name, value] : record.textParts)
        fields.emplace_back(name, FakeCloudForm::decode(value));
    return fields;
}

// One multipart part while it streams in.
struct PartSink
{
    bool isFile = false;
    std::string name;
    std::string text;
    FilePart file;
    // Present only for file parts.
    std::unique_ptr<Sha256Stream> hash;
    // Open only when files are stored to disk.
    std::ofstream out;
};

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

} // namespace

bool RecordedRequest::has(const std::string &name) const
{
    // Searches the query, then the form body, then the multipart text parts.
    for (const Fields *list : { &queryFields, &bodyFields, &textParts }) {
        for (const auto &field : *list) {
            if (field.first == name)
                return true;
        }
    }
    return false;
}

std::string RecordedRequest::field(const std::string &name) const
{
    // The first match wins. An empty result means either a missing name or an empty value; has()
    // tells them apart.
    for (const Fields *list : { &queryFields, &bodyFields, &textParts }) {
        for (const auto &field : *list) {
            if (field.first == name)
                return field.second;
        }
    }
    return std::string();
}

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        // Compared case-insensitively, as HTTP header names are.
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::string();
}

FakeCloudRouter::FakeCloudRouter(Keys keys, Options options)
    : keys_(std::move(keys))
    , options_(options)
    , defaultRoute_(notFoundRoute())
{
    // With logRequests set, each recorded request is printed to stderr until setLogSink replaces
    // the sink.
    if (options_.logRequests)
        logSink_ = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

Route FakeCloudRouter::echoRoute()
{
    Route route;
    // Replies with one flat JSON object of every field in order, keeping duplicate names. For
    // example, query a=1 with form b=2 gives {"a":"1","b":"2"}.
    route.handler = [](const RecordedRequest &request) {
        std::string body = "{";
        for (const Fields *list : { &request.queryFields, &request.bodyFields, &request.textParts }) {
            for (const auto &[name, value] : *list)
                body += (body.size() > 1 ? "," : "") + jsonString(name) + ":" + jsonString(value);
        }
        Reply reply;
        reply.body = body + "}";
        return reply;
    };
    return route;
}

void FakeCloudRouter::mount(httplib::Server &server)
{
    const std::string any = ".*";
    // GET gets no reader, so no body is read; the other methods use the content-reader overload,
    // so the body streams through handle.
    server.Get(any,
        [this](const httplib::Request &request, httplib::Response &response) { handle(request, response, nullptr); });
    const auto withBody = [this](const httplib::Request &request, httplib::Response &response,
                              const httplib::ContentReader &reader) { handle(request, response, &reader); };
    server.Post(any, withBody);
    server.Put(any, withBody);
    server.Patch(any, withBody);
    server.Delete(any, withBody);
}

void FakeCloudRouter::setKeys(Keys keys)
{
    std::lock_guard<std::mutex> lock(mutex_);
    keys_ = std::move(keys);
}

void FakeCloudRouter::setRoute(const std::string &method, const std::string &path, Route route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The same key replaces any earlier route.
    routes_[method + " " + normalisedPath(path)] = std::move(route);
}

void FakeCloudRouter::setDefaultRoute(Route route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    defaultRoute_ = std::move(route);
}

void FakeCloudRouter::failNext(const std::string &method, const std::string &path, int count, Reply reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces any earlier fault on the key, including its remaining count.
    faults_[method + " " + normalisedPath(path)] = Fault { count, std::move(reply) };
}

bool FakeCloudRouter::takeFault(const std::string &method, const std::string &path, Reply &reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The exact method is tried first, then "*". A used-up fault is skipped but stays in the map.
    for (const std::string &key : { method + " " + path, "* " + path }) {
        const auto it = faults_.find(key);
        if (it == faults_.end() || it->second.left <= 0)
            continue;
        // Each request that takes the fault uses up one of its count.
        --it->second.left;
        reply = it->second.reply;
        return true;
    }
    return false;
}

void FakeCloudRouter::clearRoutes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    routes_.clear();
    // Keys, file mode and recorded requests are kept.
    defaultRoute_ = notFoundRoute();
}

void FakeCloudRouter::setFileMode(FileMode mode, const std::string &storeDir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    fileMode_ = mode;
    storeDir_ = storeDir;
}

void FakeCloudRouter::setLogSink(std::function<void(const std::string &)> sink)
{
    std::lock_guard<std::mutex> lock(mutex_);
    logSink_ = std::move(sink);
}

std::vector<RecordedRequest> FakeCloudRouter::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller reads it without the lock.
    return requests_;
}

std::size_t FakeCloudRouter::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool FakeCloudRouter::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns false when the time runs out; record() notifies after each request it stores.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void FakeCloudRouter::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void FakeCloudRouter::release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so a waiter's predicate sees it. It stays set until rearm(), so every
        // later delay or silence ends at once.
        released_ = true;
    }
    changed_.notify_all();
}

void FakeCloudRouter::rearm()
{
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = false;
}

void FakeCloudRouter::handle(
    const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader)
{
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.remotePort = request.remote_port;
    // The query comes from the raw target, so FakeCloudForm parses it rather than httplib's own
    // parameters.
    const std::size_t mark = request.target.find('?');
    if (mark != std::string::npos)
        record.query = request.target.substr(mark + 1);
    record.queryFields = FakeCloudForm::parse(record.query);
    for (const auto &[name, value] : request.headers)
        record.headers.emplace(name, value);
    // The route is chosen before the body is read, because its bodyDir decides whether a plain
    // body is saved to disk.
    const Route route = findRoute(record.method, record.path);
    if (reader)
        readBody(request, *reader, route.bodyDir, record);

    Keys keys;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock so the signature check runs without holding it.
        keys = keys_;
    }
    const Verdict verdict = FakeCloudSignature::check(signedFields(record), keys);
    record.authScheme = verdict.scheme;
    record.authOk = verdict.ok;

    // Precedence: a failed check gives 401; otherwise a pending fault; otherwise silence;
    // otherwise the handler; otherwise the scripted reply. An unsigned request to a checked route
    // with a fault gets 401, and the fault count is left untouched.
    const bool refused = route.checkAuth && !verdict.ok;
    Reply reply = refused ? unauthorizedReply() : route.reply;
    const bool faulted = !refused && takeFault(record.method, record.path, reply);
    const bool silent = route.silent && !refused && !faulted;
    if (!refused && !faulted && !silent && route.handler)
        reply = route.handler(record);
    // A status of 0 marks silence in the record and in the log.
    record.status = silent ? 0 : reply.status;
    if (!record.storedBodyPath.empty()) {
        std::remove(record.storedBodyPath.c_str()); // not taken by the handler (or refused)
        record.storedBodyPath.clear();
    }
    // Recorded before any wait, so waitForRequests sees a request whose reply is still being held
    // back.
    this->record(record);

    if (silent) {
        // Held for up to silenceHoldMs, or until release(), then answered with 503.
        waitUnlessReleased(options_.silenceHoldMs);
        response.status = 503;
        return;
    }
    // Only the route's own or handler reply is delayed; refusals and faults go out at once.
    if (route.delayMs > 0 && !refused && !faulted)
        waitUnlessReleased(route.delayMs);
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name, value);
    if (reply.filePath.empty()) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    // Streamed in pieces: a file of gigabytes never stands in memory.
    auto file = std::make_shared<std::ifstream>(reply.filePath, std::ios::binary);
    file->seekg(0, std::ios::end);
    // A missing file gives size 0, so only the status goes out.
    const std::streamoff size = file->good() ? std::streamoff(file->tellg()) : 0;
    file->seekg(0);
    // httplib calls the provider for pieces. Each call reads at most 256 KiB from the given
    // offset, and a read of nothing or a failed write ends the transfer.
    response.set_content_provider(
        std::size_t(size), reply.contentType, [file](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            std::vector<char> buffer(std::min<std::size_t>(length, 256 * 1024));
            file->seekg(std::streamoff(offset));
            file->read(buffer.data(), std::streamsize(buffer.size()));
            const std::streamsize got = file->gcount();
            return got > 0 && sink.write(buffer.data(), std::size_t(got));
        });
}

void FakeCloudRouter::readBody(const httplib::Request &request, const httplib::ContentReader &reader,
    const std::string &bodyDir, RecordedRequest &record)
{
    // Multipart bodies are taken part by part and never stored as one body.
    if (request.is_multipart_form_data()) {
        readMultipart(reader, record);
        return;
    }
    std::ofstream out;
    if (!bodyDir.empty()) {
        std::uint64_t sequence;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // uploads_ is shared with readMultipart, so stored file names stay distinct across
            // concurrent requests.
            sequence = ++uploads_;
        }
        record.storedBodyPath = bodyDir + "/" + std::to_string(sequence) + "-body.part";
        out.open(record.storedBodyPath, std::ios::binary | std::ios::trunc);
        // If the file cannot be opened, the body is not saved, and the cleared path keeps handle
        // from removing anything.
        if (!out.is_open())
            record.storedBodyPath.clear();
    }
    Sha256Stream hash;
    reader([&record, &hash, &out](const char *data, std::size_t length) {
        record.bodySize += length;
        hash.update(data, length);
        if (out.is_open())
            out.write(data, static_cast<std::streamsize>(length));
        // A chunk is kept only while the total stays within 1 MiB; together with the clear below,
        // body ends up either whole or empty.
        if (record.body.size() + length <= kMaxKeptBody)
            record.body.append(data, length);
        // Returning true keeps httplib reading.
        return true;
    });
    record.bodySha256 = hash.finishHex();
    if (out.is_open()) {
        out.close();
        // A write error at any point shows as failure after close, and the partial file is
        // removed.
        if (out.fail()) {
            std::remove(record.storedBodyPath.c_str());
            record.storedBodyPath.clear();
        }
    }
    if (record.bodySize > kMaxKeptBody)
        record.body.clear();
    // The asynchronous client labels its form body "application/json": parse by content. A body
    // that says it is raw bytes (a streamed file upload) is no form.
    const bool rawBytes = request.get_header_value("Content-Type").rfind("application/octet-stream", 0) == 0;
    // Only a kept body that is not JSON and not octet-stream is parsed as a form. For example,
    // "a=1&b=2" labelled application/json still becomes fields.
    if (!record.body.empty() && !rawBytes && !looksLikeJson(record.body))
        record.bodyFields = FakeCloudForm::parse(record.body);
}

void FakeCloudRouter::readMultipart(const httplib::ContentReader &reader, RecordedRequest &record)
{
    FileMode mode;
    std::string storeDir;
    std::uint64_t sequence;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mode = fileMode_;
        storeDir = storeDir_;
        sequence = ++uploads_; // names the stored files of this request
    }
    std::unique_ptr<PartSink> part;
    // Stores the current part: a file part gets its digest and goes into files, and a text part
    // goes into textParts.
    const auto finishPart = [&] {
        if (!part)
            return;
        if (part->isFile) {
            part->file.sha256 = part->hash->finishHex();
            record.files.push_back(part->file);
        } else {
            record.textParts.emplace_back(part->name, part->text);
        }
        part.reset();
    };
    int index = 0;
    reader(
        [&](const httplib::MultipartFormData &header) {
            // A new header means the previous part has ended, so it is finished first.
            finishPart();
            part = std::make_unique<PartSink>();
            part->name = header.name;
            // A part counts as a file only when it carries a filename.
            part->isFile = !header.filename.empty();
            if (part->isFile) {
                part->file.name = header.name;
                part->file.filename = header.filename;
                part->file.contentType = header.content_type;
                part->hash = std::make_unique<Sha256Stream>();
                // In Hash mode, file contents are only hashed and counted.
                if (mode == FileMode::Store && !storeDir.empty()) {
                    part->file.storedPath
                        = storeDir + "/" + std::to_string(sequence) + "-" + std::to_string(index) + ".part";
                    part->out.open(part->file.storedPath, std::ios::binary);
                }
            }
            ++index;
            return true;
        },
        [&](const char *data, std::size_t length) {
            record.bodySize += length;
            // Data arriving before any part header is counted and nothing more.
            if (!part)
                return true;
            if (part->isFile) {
                part->hash->update(data, length);
                part->file.size += length;
                if (part->out.is_open())
                    part->out.write(data, static_cast<std::streamsize>(length));
            } else if (part->text.size() + length <= kMaxKeptBody) {
                part->text.append(data, length);
            }
            return true;
        });
    // The last part has no following header, so it is finished here.
    finishPart();
}

Route FakeCloudRouter::findRoute(const std::string &method, const std::string &path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Tries the exact key first, then the any-method key for the same path.
    for (const std::string &key : { method + " " + path, "* " + path }) {
        const auto it = routes_.find(key);
        if (it != routes_.end())
            return it->second;
    }
    const Route *best = nullptr;
    std::size_t bestLength = 0;
    for (const auto &[key, route] : routes_) {
        const std::size_t space = key.find(' ');
        const std::string routeMethod = key.substr(0, space);
        const std::string routePath = key.substr(space + 1);
        // Only paths ending in '*' are prefix routes, and their method must match or be "*".
        if (routePath.empty() || routePath.back() != '*' || (routeMethod != method && routeMethod != "*"))
            continue;
        const std::string prefix = routePath.substr(0, routePath.size() - 1);
        if (path.compare(0, prefix.size(), prefix) == 0 && (!best || prefix.size() > bestLength)) {
            best = &route;
            bestLength = prefix.size();
        }
    }
    // Returns a copy, so the route stays valid after the lock is released.
    return best ? *best : defaultRoute_;
}

void FakeCloudRouter::record(RecordedRequest &record)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Sequence numbers start at 1 and follow the order of recording, not of arrival.
        record.sequence = ++recorded_;
        requests_.push_back(record);
    }
    // Notifying and logging happen outside the lock, so a slow sink does not block other requests.
    changed_.notify_all();
    log(record);
}

void FakeCloudRouter::log(const RecordedRequest &record) const
{
    std::function<void(const std::string &)> sink;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The sink is copied under the lock and called outside it.
        sink = logSink_;
    }
    if (!sink)
        return;
    // Names only: values may be tokens or signatures.
    std::string names;
    for (const Fields *list : { &record.queryFields, &record.bodyFields, &record.textParts }) {
        for (const auto &field : *list)
            names += (names.empty() ? "" : ",") + field.first;
    }
    std::string line = "fakecloud: #" + std::to_string(record.sequence) + " " + record.method + " " + record.path
        + " fields=[" + names + "] files=" + std::to_string(record.files.size()) + " body="
        + std::to_string(record.bodySize) + "B auth=" + (record.authScheme.empty() ? "none" : record.authScheme)
        + (record.authOk ? ":ok" : ":failed") + " -> " + (record.status ? std::to_string(record.status) : "silence");
    sink(line);
}

bool FakeCloudRouter::waitUnlessReleased(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns true when released and false when the time ran out; the predicate keeps spurious
    // wakeups waiting.
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return released_; });
}

} // namespace fakecloud
