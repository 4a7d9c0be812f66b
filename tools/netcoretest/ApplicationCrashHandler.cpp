#include "ApplicationCrashHandler.h"

#include "CrashDump.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int kMaxSignal = 65;

// The dump writer's handlers, called after the line is out.
struct sigaction g_next[kMaxSignal];
// The dump folder, prepared at install time (a handler may not allocate).
char g_dumpFolder[PATH_MAX];

size_t putHex(char *out, unsigned long long value)
{
    char digits[20];
    size_t n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

size_t putText(char *out, const char *text)
{
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

void writeLine(const char *line, size_t n)
{
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(STDERR_FILENO, line + done, n - done);
        if (w <= 0 && errno != EINTR)
            break;
        if (w > 0)
            done += size_t(w);
    }
}

// Whether a dump file can be made: the folder exists (made now when missing) and takes files.
bool dumpFolderUsable()
{
    ::mkdir(g_dumpFolder, 0700);
    struct stat info;
    return ::stat(g_dumpFolder, &info) == 0 && S_ISDIR(info.st_mode) && ::access(g_dumpFolder, W_OK | X_OK) == 0;
}

// Async-signal-safe: no allocation, only system calls.
void ApplicationCrashHandler(int sig, siginfo_t *info, void *context)
{
    char line[200];
    size_t n = putText(line, "ApplicationCrashHandler errCode: ");
    n += putHex(line + n, (unsigned long long)sig);
    n += putText(line + n, " errAddr: ");
    // A signal sent by a process (si_code <= 0) has no fault address: that field holds its sender.
    n += putHex(line + n, (unsigned long long)(uintptr_t)(info && info->si_code > 0 ? info->si_addr : nullptr));
    n += putText(line + n, " errFlag: ");
    n += putHex(line + n, (unsigned long long)(unsigned)(info ? info->si_code : 0));
    n += putText(line + n, " errPara: 0\n");
    const int savedErrno = errno;
    writeLine(line, n);
    if (!dumpFolderUsable()) {
        static const char noFile[] = "ApplicationCrashHandler hDumpFile == null\n";
        writeLine(noFile, sizeof noFile - 1);
    }
    errno = savedErrno;

    const struct sigaction &next = g_next[sig];
    if ((next.sa_flags & SA_SIGINFO) && next.sa_sigaction) {
        next.sa_sigaction(sig, info, context);
        return;
    }
    // No dump writer: end as the signal would (our handler was reset on entry).
    ::raise(sig);
}

} // namespace

bool installApplicationCrashHandler()
{
    CrashDump::Options options;
    options.folder = QDir::currentPath() + "/dmp";
    options.fileNameRule = QStringLiteral("%Y_%m_%d_%H_%M_%S.dmp");
    options.createFolder = true;
    bool ok = CrashDump::install(options);
    const QByteArray folder = QFile::encodeName(options.folder);
    const size_t length = std::min(size_t(folder.size()), sizeof g_dumpFolder - 1);
    std::memcpy(g_dumpFolder, folder.constData(), length);
    g_dumpFolder[length] = '\0';

    struct sigaction action
    {
    };
    action.sa_sigaction = ApplicationCrashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ok = ::sigaction(sig, &action, &g_next[sig]) == 0 && ok;
    return ok;
}
