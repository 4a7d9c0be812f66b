// fakecloud: serves the scripted fake cloud on 127.0.0.1 and prints its port on the first
// line of standard output. Stops on SIGINT, SIGTERM or SIGHUP.
//
//   fakecloud [--config script.json] [--quiet] [--demo-account name:password]

#include "FakeCloudConfig.h"
#include "FakeCloudServer.h"
#include "FakeDemoAccount.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: fakecloud [--config script.json] [--quiet] [--demo-account name:password]\n");
}

} // namespace

int main(int argc, char **argv)
{
    std::string configPath;
    bool quiet = false;
    std::string demoAccount;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            configPath = argv[++i];
        } else if (std::strcmp(argv[i], "--demo-account") == 0 && i + 1 < argc) {
            demoAccount = argv[++i];
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else {
            usage();
            return 2;
        }
    }
    fakecloud::Config config;
    std::string error;
    if (!configPath.empty() && !fakecloud::FakeCloudConfig::load(configPath, config, error)) {
        std::fprintf(stderr, "fakecloud: %s\n", error.c_str());
        return 2;
    }
    config.options.logRequests = !quiet;

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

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
    if (!server.start()) {
        std::fprintf(stderr, "fakecloud: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
