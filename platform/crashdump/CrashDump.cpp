/*
 * Writes a text crash report from a handler for fatal signals. install() copies the folder, the
 * name rule and the current UTC offset into static buffers, warms up backtrace() and registers
 * onFatalSignal on an alternate stack for five signals. When one arrives, writeDump builds the
 * file name with expandRule, civilFromDays and putNumber, which use only arithmetic and fixed
 * buffers. It writes the header and the frames with raw write calls, and the handler then raises
 * the signal again. fileNameFor runs the same expansion outside the handler.
 */
#include "CrashDump.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CrashDump {

namespace {

// The signals install() registers; each gets the same action.
const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
const int kMaxPath = 4096;
const int kMaxFrames = 64;
// Large enough for the handler, the backtrace walk and its stack-overflow case.
const size_t kAltStackBytes = 64 * 1024;

// Everything the handler reads, filled by install() as plain zero-terminated bytes because the
// handler may not touch QString or allocate; longer input is cut to fit.
struct Prepared
{
    char folder[kMaxPath] = {};
    char rule[512] = {};
    bool createFolder = false;
    // Seconds east of UTC at install time, added to the crash time before it is split into fields.
    long utcOffset = 0;
};

Prepared g_prepared;
// Static, so it exists before any fault; a stack overflow leaves no room on the thread's own stack
// for the handler.
char g_altStack[kAltStackBytes];

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm): plain arithmetic, safe in
// a signal handler, where localtime_r is not.
void civilFromDays(long long z, int &y, int &m, int &d)
{
    // Shifting by 719468 days counts from 0000-03-01, so each computed year ends with February and
    // its leap day. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which yields
    // 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Collects digits least significant first and pads with zeros to width. It then copies them out
// most significant first, stopping when room is used up, and returns the count written with no
// terminator added. For 7 with width 2 it writes "07"; for 2024 with width 4, "2024".
size_t putNumber(char *out, size_t room, unsigned long long value, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n < width && n < 24)
        digits[n++] = '0';
    size_t written = 0;
    while (n > 0 && written < room)
        out[written++] = digits[--n];
    return written;
}

// Like putNumber but in lowercase hexadecimal with no padding: 255 gives "ff", 0 gives "0".
size_t putHex(char *out, size_t room, unsigned long long value)
{
    const char *hex = "0123456789abcdef";
    char digits[16];
    int n = 0;
    do {
        digits[n++] = hex[value & 0xf];
        value >>= 4;
    } while (value);
    size_t written = 0;
    while (n > 0 && written < room)
        out[written++] = digits[--n];
    return written;
}

// Expands the rule into out (zero-terminated); async-signal-safe.
void expandRule(const char *rule, long long epochSeconds, long utcOffset, char *out, size_t room)
{
    const long long local = epochSeconds + utcOffset;
    // Division truncates toward zero, so a time before the epoch needs the correction below: local
    // -1 gives days 0 and secs -1, corrected to day -1 and 86399 seconds, that is 1969-12-31
    // 23:59:59.
    long long days = local / 86400;
    long long secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y, mo, d;
    civilFromDays(days, y, mo, d);
    const int fields[] = { y, mo, d, int(secs / 3600), int(secs / 60 % 60), int(secs % 60) };
    const char letters[] = "YmdHMS";
    size_t n = 0;
    // n + 1 < room keeps a byte for the terminator, and room - 1 - n passed to putNumber does the
    // same for numbers, so a long rule is cut short.
    for (const char *c = rule; *c && n + 1 < room; ++c) {
        // Only a '%' followed by one of YmdHMS is replaced; any other pair such as "%x", and a
        // trailing '%', is copied as it stands. With "crash-%Y%m%d.txt" at epoch 0 and offset 0
        // the result is "crash-19700101.txt".
        const char *letter = c[0] == '%' && c[1] ? std::strchr(letters, c[1]) : nullptr;
        if (letter && *letter) {
            const int index = int(letter - letters);
            n += putNumber(out + n, room - 1 - n, (unsigned long long)fields[index], index == 0 ? 4 : 2);
            ++c;
        } else {
            out[n++] = *c;
        }
    }
    out[n] = '\0';
}

// Keeps writing until the whole text is out and retries after EINTR; any other error drops the
// rest silently.
void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t w = ::write(fd, text, left);
        if (w <= 0 && errno != EINTR)
            return;
        if (w > 0) {
            text += w;
            left -= size_t(w);
        }
    }
}

void writeDump(int sig, void *address)
{
    char name[512];
    expandRule(g_prepared.rule, (long long)::time(nullptr), g_prepared.utcOffset, name, sizeof name);
    char path[kMaxPath + 512];
    size_t n = 0;
    // The path is the folder, a '/', then the expanded name, each cut so that the path always ends
    // with a terminator.
    for (const char *c = g_prepared.folder; *c && n + 1 < sizeof path; ++c)
        path[n++] = *c;
    if (n + 1 < sizeof path)
        path[n++] = '/';
    for (const char *c = name; *c && n + 1 < sizeof path; ++c)
        path[n++] = *c;
    path[n] = '\0';

    // The result of mkdir is ignored: an existing folder makes it fail without harm, and a failure
    // that matters shows up as open failing.
    if (g_prepared.createFolder)
        ::mkdir(g_prepared.folder, 0700);
    // O_TRUNC overwrites a dump of the same name, for instance from a second crash within the same
    // second; O_NOFOLLOW makes open fail when the last component is a symbolic link.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    char line[128];
    size_t len = 0;
    const char signalLabel[] = "signal ";
    std::memcpy(line, signalLabel, sizeof signalLabel - 1);
    len = sizeof signalLabel - 1;
    len += putNumber(line + len, 20, (unsigned long long)sig, 1);
    const char addressLabel[] = "\naddress 0x";
    std::memcpy(line + len, addressLabel, sizeof addressLabel - 1);
    len += sizeof addressLabel - 1;
    len += putHex(line + len, 20, (unsigned long long)(uintptr_t)address);
    const char backtraceLabel[] = "\nbacktrace:\n";
    // This copy includes the label's terminating zero, which writeText uses to find the end of the
    // header.
    std::memcpy(line + len, backtraceLabel, sizeof backtraceLabel);
    writeText(fd, line);

    void *frames[kMaxFrames];
    // backtrace_symbols_fd writes one line per frame straight to the descriptor, without building
    // strings in memory.
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void onFatalSignal(int sig, siginfo_t *info, void *)
{
    // errno is saved and restored so that writeDump's system calls leave it as the interrupted
    // code had it.
    const int savedErrno = errno;
    writeDump(sig, info ? info->si_addr : nullptr);
    errno = savedErrno;
    // SA_RESETHAND put the default action back: raising again ends the process as the signal
    // would have (and a faulting instruction would simply fault again on return).
    ::raise(sig);
}

// Copies at most room - 1 bytes and always terminates; room must be at least 1.
void copyText(const QByteArray &text, char *out, size_t room)
{
    const size_t n = std::min(size_t(text.size()), room - 1);
    std::memcpy(out, text.constData(), n);
    out[n] = '\0';
}

} // namespace

bool install(const Options &options)
{
    copyText(QFile::encodeName(options.folder), g_prepared.folder, sizeof g_prepared.folder);
    copyText(options.fileNameRule.toUtf8(), g_prepared.rule, sizeof g_prepared.rule);
    g_prepared.createFolder = options.createFolder;
    // The offset is taken now because localtime_r cannot be called from the handler; a later
    // change of zone or of daylight saving does not reach the dump's name.
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    g_prepared.utcOffset = local.tm_gmtoff;

    // backtrace() loads libgcc on its first call, which allocates: do it now, not in the handler.
    void *warm[2];
    ::backtrace(warm, 2);

    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    // Without an alternate stack, a fault caused by stack overflow could not run the handler at
    // all.
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;
    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    // SA_NODEFER leaves the signal unblocked inside the handler, so the raise at its end takes
    // effect at once. SA_RESETHAND makes that second delivery take the default action instead of
    // re-entering the handler.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    // The sigaction call comes first in the expression so that every signal is registered even
    // after one has failed.
    for (int sig : kSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

QString fileNameFor(const QString &rule, long long epochSeconds, long utcOffsetSeconds)
{
    // Names longer than 511 bytes are cut, the same limit as writeDump's name buffer.
    char out[512];
    expandRule(rule.toUtf8().constData(), epochSeconds, utcOffsetSeconds, out, sizeof out);
    return QString::fromUtf8(out);
}

} // namespace CrashDump
