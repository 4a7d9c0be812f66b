// AI face service benchmark, each figure against a reference measured in the same run:
//  1. TC3 signing of a 1 MB body (FaceApiSigner::makeAuthorization) against the `openssl dgst
//     -sha256` command hashing the same file (median of the runs; the command's time includes
//     its start, so the ratio bounds our cost by one hash pass plus a process start);
//  2. 100 POSTs of 1 MB over TLS on new connections (HttpCall::doSynPost) against the `curl`
//     command line sending the same 100 POSTs in one process with "Connection: close";
//  3. detectFace with a 0.8 MB image against the fakecloud program's face API over TLS.
//
//   ai_bench [runs=20]
// The fakecloud program and the test certificates come from the build folder.

#include "FaceApiSigner.h"
#include "FaceOperations.h"
#include "FaceToolkit.h"
#include "HttpCall.h"
#include "ModulePaths.h"
#include "ToolkitDefaults.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs a program with an argument list (no shell), its output to /dev/null; wall time in ms.
double runProgram(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are reopened on /dev/null in the child only, so reference tools print
    // nothing into the report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the time includes process start and exit.
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(start);
    posix_spawn_file_actions_destroy(&actions);
    // -1 marks a failed spawn or a nonzero exit; callers treat a negative time as a failed
    // reference.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The fakecloud program with its HTTPS listener, stopped with SIGTERM at the end.
class FakeCloudProcess
{
public:
    FakeCloudProcess(const std::string &routes, const std::string &faceScript)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        const std::string program = getModuleDir() + "/fakecloud";
        const std::string cert = std::string(TAVO_TEST_CERT_DIR) + "/server.pem";
        const std::string key = std::string(TAVO_TEST_CERT_DIR) + "/server.key";
        std::vector<std::string> args
            = { program, "--quiet", "--config", routes, "--tls", cert, key, "--face", faceScript };
        std::vector<char *> argv;
        for (auto &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so fscanf sees end of file if the child exits without
        // printing, instead of blocking forever.
        close(out[1]);
        std::unique_ptr<FILE, decltype(&fclose)> lines(fdopen(out[0], "r"), fclose);
        int plain = 0;
        // fscanf blocks until both numbers are read or the pipe closes.
        if (m_pid && lines && std::fscanf(lines.get(), "%d %d", &plain, &m_tlsPort) != 2)
            m_tlsPort = 0;
    }
    ~FakeCloudProcess()
    {
        // m_pid stays 0 when the spawn failed, so nothing is killed or awaited.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    int tlsPort() const { return m_tlsPort; }
    std::string url(const std::string &path) const { return "https://127.0.0.1:" + std::to_string(m_tlsPort) + path; }

private:
    pid_t m_pid = 0;
    int m_tlsPort = 0;
};

std::string randomBytes(size_t size)
{
    std::string bytes(size, '\0');
    // A fixed seed makes every run produce the same bytes; each byte is bits 16 to 23 of one
    // linear congruential step.
    unsigned state = 12345;
    for (auto &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string base64(const std::string &bytes)
{
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // writes and the resize drops: 614400 bytes give 819200 characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

// One enciphered block, as installations store credentials of up to 16 characters.
std::string encipherHex(const std::string &plain)
{
    // Longer texts are cut to 16 bytes and shorter ones filled with zero bytes. The block is
    // encrypted as one ECB block under the built-in credential key with padding off, giving 16
    // cipher bytes, or 32 hex digits.
    std::string block = plain.substr(0, 16);
    block.resize(16, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    unsigned char cipher[16];
    int written = 0;
    EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
        reinterpret_cast<const unsigned char *>(kBuiltInCredentialKey), nullptr);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    EVP_EncryptUpdate(context.get(), cipher, &written, reinterpret_cast<const unsigned char *>(block.data()), 16);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : cipher) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string benchConfig(const std::string &url)
{
    // TencentUrl points at the fake cloud, and the fake credentials are stored enciphered as n1
    // and n2, matching the secretId and secretKey in face.json.
    return "TencentUrl = " + url + "\nhost = iai.tencentcloudapi.test\nservice = iai\nalgorithm = TC3-HMAC-SHA256\n"
        + "n1 = " + encipherHex("AKIDbench") + "\nn2 = " + encipherHex("benchSecretKey")
        + "\nX-TC-Version = 2018-03-01\nX-TC-Region = ap-beijing\nMaxFaceNum = 1\n";
}

void benchSigning(const std::string &folder, int runs)
{
    // 1 << 20 is 1048576 bytes.
    const std::string body = randomBytes(1 << 20);
    const std::string file = folder + "/body.bin";
    writeFile(file, body);
    const FaceApiSigner signer("iai.tencentcloudapi.test", "iai", "TC3-HMAC-SHA256", "AKIDbench", "benchSecretKey");
    std::vector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        std::string header;
        const auto start = Clock::now();
        // A fixed request time makes each signing the same work, so runs differ only in timing.
        signer.makeAuthorization(header, body, "1700000000");
        ours.push_back(msSince(start));
        reference.push_back(runProgram({ "openssl", "dgst", "-sha256", file }));
    }
    const double ratio = median(ours) / median(reference);
    std::printf("sign 1 MB: %.2f ms median (bound 5 ms); openssl dgst -sha256: %.2f ms; ratio %.2f (bound 1.5) %s\n",
        median(ours), median(reference), ratio, median(ours) < 5 && ratio <= 1.5 ? "OK" : "OVER");
}

void benchPosts(const FakeCloudProcess &cloud, const std::string &folder)
{
    const int posts = 100;
    const std::string body = randomBytes(1 << 20);
    const std::string file = folder + "/post.bin";
    writeFile(file, body);
    const std::string url = cloud.url("/bench/upload");
    // Four alternating rounds, so that a change of the machine's load hits both sides alike.
    const int rounds = 4;
    double ours = 0, reference = 0;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < posts / rounds; ++i) {
            std::string response;
            // Each nonzero result of doSynPost counts as one failure.
            failures += HttpCall::doSynPost(url, "application/octet-stream", body, response) != 0;
        }
        ours += msSince(start);
        std::vector<std::string> curl
            = { "curl", "-s", "--cacert", std::string(TAVO_TEST_CERT_DIR) + "/ca.pem", "-H", "Connection: close", "-H",
                  "Expect:", "-H", "Content-Type: application/octet-stream", "--data-binary", "@" + file };
        for (int i = 0; i < posts / rounds; ++i)
            curl.push_back(url);
        const double ms = runProgram(curl);
        // Once any curl round fails, reference stays -1 for the rest, and the final check needs
        // reference > 0.
        reference = ms < 0 || reference < 0 ? -1 : reference + ms;
    }
    const double ratio = ours / reference;
    std::printf("%d POSTs of 1 MB over TLS, new connections: %.0f ms (%d failed); curl command line: %.0f ms; "
                "ratio %.2f (bound 1.5) %s\n",
        posts, ours, failures, reference, ratio, failures == 0 && reference > 0 && ratio <= 1.5 ? "OK" : "OVER");
}

void benchDetect(int runs)
{
    // 614400 random bytes become 819200 base64 characters, the 0.82 MB the report prints with the
    // prefix.
    const std::string image = "data:image/JPEG;base64," + base64(randomBytes(600 * 1024)); // ~0.8 MB of text
    std::vector<double> times;
    // Built here rather than at program start, so it reads the config.txt that main has just
    // written.
    FaceToolkit toolkit;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        std::string answer;
        const auto start = Clock::now();
        failures += FaceOperations(toolkit).detectFace(image, &answer) != 0;
        times.push_back(msSince(start));
    }
    std::printf("detectFace, %.2f MB image text: %.1f ms median (bound 60 ms), %d failed %s\n", image.size() / 1e6,
        median(times), failures, failures == 0 && median(times) < 60 ? "OK" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    // At least one run: a non-numeric argument makes atoi return 0, which becomes 1. Without an
    // argument, 20 runs are made.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // mkdtemp replaces the six X characters in place, so pattern becomes the new folder's name.
    char pattern[] = "/tmp/tavo-ai-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    // face.json gives fakecloud the bench credentials and service plus a canned DetectFace answer;
    // routes.json adds the unauthenticated upload route that benchPosts targets.
    writeFile(folder + "/face.json",
        R"({"secretId":"AKIDbench","secretKey":"benchSecretKey","service":"iai","answers":{"DetectFace":)"
        R"({"Response":{"FaceInfos":[{"X":1,"Y":2,"Width":300,"Height":360,"FaceQualityInfo":{"Score":90}}]}}}})");
    writeFile(folder + "/routes.json", R"({"routes":[{"method":"POST","path":"/bench/upload","auth":false}]})");
    FakeCloudProcess cloud(folder + "/routes.json", folder + "/face.json");
    if (cloud.tlsPort() <= 0) {
        std::fprintf(stderr, "ai_bench: the fakecloud program did not start\n");
        return 1;
    }
    setenv("TAVO_CA_FILE", (std::string(TAVO_TEST_CERT_DIR) + "/ca.pem").c_str(), 1);
    setenv("TAVO_AI_CONFIG_DIR", folder.c_str(), 1);
    // XDG_DATA_HOME moves ToolkitLog's folder into the temporary folder, so the final removal
    // deletes the logs too.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    writeFile(folder + "/config.txt", benchConfig(cloud.url("/")));

    double load[1] = { 0 };
    // Only the one-minute load average is requested.
    getloadavg(load, 1);
    std::printf("load average %.1f on %ld processors: absolute times depend on it, ratios less\n", load[0],
        sysconf(_SC_NPROCESSORS_ONLN));
    // The suite builds against Debian's GnuTLS flavour of libcurl; the curl program uses the
    // OpenSSL one, so part of the POST ratio is the TLS library.
    std::printf("client: %s\n", curl_version());
    benchSigning(folder, runs);
    benchPosts(cloud, folder);
    benchDetect(runs);
    // The folder goes first; the fakecloud process is stopped only afterwards, when cloud is
    // destroyed on return.
    runProgram({ "rm", "-rf", folder });
    return 0;
}
