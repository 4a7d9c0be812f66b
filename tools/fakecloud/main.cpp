// fakecloud: serves the scripted fake cloud on 127.0.0.1 and prints its port on the first
// line of standard output. Stops on SIGINT, SIGTERM or SIGHUP.
//
//   fakecloud [--config script.json] [--quiet] [--tls cert.pem key.pem [--face face.json]]
//             [--demo-account name:password] [--store dir]
//             [--org-account name:password:phone:phonePassword]
//
// With --tls the HTTPS port follows on the second line.

#include "FakeCloudConfig.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "FakeCodeLogin.h"
#include "FakeDemoAccount.h"
#include "FakeFaceApi.h"
#include "FakeLessonDrive.h"
#include "FakeOrgRoutes.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: fakecloud [--config script.json] [--quiet] [--tls cert.pem key.pem [--face face.json]] [--demo-account name:password] [--store dir] [--org-account name:password:phone:phonePassword]\n");
}

} // namespace

int main(int argc, char **argv)
{
    std::string configPath;
    bool quiet = false;
    std::string tlsCert, tlsKey, faceScript, demoAccount, storeDir, orgAccount;
    // An option that takes values matches only if enough arguments follow it. Otherwise it falls
    // through to usage and exit 2, as with "--store" given last. A repeated option keeps the last
    // value given.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            configPath = argv[++i];
        } else if (std::strcmp(argv[i], "--tls") == 0 && i + 2 < argc) {
            tlsCert = argv[++i];
            tlsKey = argv[++i];
        } else if (std::strcmp(argv[i], "--face") == 0 && i + 1 < argc) {
            faceScript = argv[++i];
        } else if (std::strcmp(argv[i], "--demo-account") == 0 && i + 1 < argc) {
            demoAccount = argv[++i];
        } else if (std::strcmp(argv[i], "--store") == 0 && i + 1 < argc) {
            storeDir = argv[++i];
        } else if (std::strcmp(argv[i], "--org-account") == 0 && i + 1 < argc) {
            orgAccount = argv[++i];
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else {
            usage();
            return 2;
        }
    }
    fakecloud::Config config;
    std::string error;
    // Without --config, a default Config is used.
    if (!configPath.empty() && !fakecloud::FakeCloudConfig::load(configPath, config, error)) {
        std::fprintf(stderr, "fakecloud: %s\n", error.c_str());
        return 2;
    }
    // --quiet, or its absence, overrides whatever logging the script set.
    config.options.logRequests = !quiet;

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Threads started after this inherit the mask, so no worker is interrupted by these signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    fakecloud::FakeCodeLogin codeLogin; // outlives the server that calls it
    fakecloud::FakeCloudServer server(config.keys, config.options);
    fakecloud::FakeCloudConfig::apply(config, server);
    if (!demoAccount.empty()) {
        fakecloud::DemoAccount account;
        if (!fakecloud::parseDemoAccount(demoAccount, account)) {
            std::fprintf(stderr, "fakecloud: --demo-account wants name:password\n");
            return 2;
        }
        fakecloud::installDemoAccount(server.router(), account);
    }
    if (!orgAccount.empty()) {
        fakecloud::OrgAccount account;
        if (!fakecloud::parseOrgAccount(orgAccount, account)) {
            std::fprintf(stderr, "fakecloud: --org-account wants name:password:phone:phonePassword\n");
            return 2;
        }
        fakecloud::installOrgAccount(server.router(), account);
    }
    // Code login is installed on every run, whatever the options.
    codeLogin.install(server.router());
    if (!storeDir.empty())
        fakecloud::FakeLessonDrive::install(server.router(), storeDir);
    // The face script and TLS are set up after the plain server starts. The ports are printed only
    // once everything has succeeded, so a reader that sees the first line knows setup is complete.
    if (!server.start()) {
        std::fprintf(stderr, "fakecloud: cannot listen on 127.0.0.1\n");
        return 1;
    }
    fakecloud::FakeFaceApi faceApi;
    std::unique_ptr<fakecloud::FakeCloudTls> tls;
    if (!faceScript.empty() && !faceApi.loadScript(faceScript, server.router(), error)) {
        std::fprintf(stderr, "fakecloud: %s\n", error.c_str());
        return 2;
    }
    if (!tlsCert.empty()) {
        // The TLS server gets a pointer to faceApi. tls is reset before faceApi goes out of scope.
        tls = std::make_unique<fakecloud::FakeCloudTls>(server.router(), &faceApi, tlsCert, tlsKey);
        if (!tls->start()) {
            std::fprintf(stderr, "fakecloud: cannot listen with TLS on 127.0.0.1\n");
            return 1;
        }
    }
    std::printf("%d\n", server.port());
    if (tls)
        std::printf("%d\n", tls->port());
    // The flush sends the port lines out at once even when stdout is a pipe and so fully buffered.
    std::fflush(stdout);

    int signal = 0;
    // This blocks until SIGINT, SIGTERM or SIGHUP arrives; which one does not matter.
    sigwait(&stopSignals, &signal);
    // The TLS server is stopped before the plain server.
    tls.reset();
    server.stop();
    return 0;
}
