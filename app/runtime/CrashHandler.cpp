#include "app/runtime/CrashHandler.h"

#include "toolbox/logger/Logger.h"
#include "toolbox/platform/Folders.h"
#include "toolbox/platform/ThreadSignalStack.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BreakpadLib {

namespace {

// Everything the handler reads, filled in by SetupHandler before the handler is installed.
constexpr std::size_t pathCapacity = 4096;
constexpr std::array<int, 5> handledSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

QString g_dumpFolder;
QString g_relaunchProgram;

int g_folderFd = -1;
char g_dumpName[64];
char g_program[pathCapacity];
char g_argument[pathCapacity + 64];
char* g_argv[3] = {g_program, g_argument, nullptr};
struct sigaction g_previous[handledSignals.size()];

// The kernel id of the thread writing the dump; 0 while none is.
std::atomic<long> g_handlingThread {0};
static_assert(std::atomic<long>::is_always_lock_free, "the handler needs a lock-free claim");

bool copyInto(char* target, std::size_t capacity, const QByteArray& text)
{
    if (text.size() + 1 > int(capacity) || text.contains('\0'))
        return false;
    std::memcpy(target, text.constData(), std::size_t(text.size()) + 1);
    return true;
}

// Async-signal-safe output helpers: write(2) only.
void put(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

void putNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    int at = int(sizeof digits) - 1;
    digits[at] = '\0';
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    if (base == 16)
        put(fd, "0x");
    put(fd, digits + at);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void writeHeader(int fd, int signal, const siginfo_t* info, long thread)
{
    put(fd, "Stubcraft crash dump\nsignal: ");
    putNumber(fd, unsigned(signal), 10);
    put(fd, " (");
    put(fd, signalName(signal));
    put(fd, ")\ncode: ");
    putNumber(fd, info ? unsigned(info->si_code) : 0u, 10);
    put(fd, "\nfault address: ");
    putNumber(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ull, 16);
    put(fd, "\nprocess: ");
    putNumber(fd, unsigned(::getpid()), 10);
    put(fd, "\nthread: ");
    putNumber(fd, static_cast<unsigned long long>(thread), 10);
    put(fd, "\n");
}

void writeMemoryMap(int fd)
{
    put(fd, "\nmemory map:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(maps, buffer, sizeof buffer)) > 0) {
        if (::write(fd, buffer, std::size_t(got)) != got)
            break;
    }
    ::close(maps);
}

// Return addresses only: turning them into names (dladdr, backtrace_symbols_fd) takes the
// loader's lock, which the crashed thread may hold. The memory map above places them.
void writeBacktrace(int fd)
{
    put(fd, "\nbacktrace:\n");
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    for (int i = 0; i < count; ++i) {
        put(fd, "#");
        putNumber(fd, unsigned(i), 10);
        put(fd, " ");
        putNumber(fd, reinterpret_cast<unsigned long long>(frames[i]), 16);
        put(fd, "\n");
    }
}

void relaunch()
{
    // A raw clone: fork() would run the process's atfork handlers, which may take locks the
    // crashed thread holds.
    const long child = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child != 0)
        return;
    ::setsid();
    // The crash signal is blocked in the handler, and a blocked mask survives execv.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(g_program, g_argv);
    ::_exit(127);
}

void writeDumpAndRelaunch(int signal, const siginfo_t* info, long thread)
{
    const int fd = ::openat(g_folderFd, g_dumpName,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeHeader(fd, signal, info, thread);
        writeMemoryMap(fd);
    }
    // Before the stack walk, which a damaged stack can make fault.
    relaunch();
    if (fd < 0)
        return;
    writeBacktrace(fd);
    put(fd, "\nend of dump\n");
    ::close(fd);
}

void restoreHandling(int signal, bool previous)
{
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        if (handledSignals[i] != signal)
            continue;
        struct sigaction action = g_previous[i];
        if (!previous || action.sa_handler == SIG_IGN) {
            action = {};
            action.sa_handler = SIG_DFL;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

void onCrash(int signal, siginfo_t* info, void*)
{
    const long self = ::syscall(SYS_gettid);
    long expected = 0;
    if (g_handlingThread.compare_exchange_strong(expected, self)) {
        writeDumpAndRelaunch(signal, info, self);
        restoreHandling(signal, true);
    } else if (expected == self) {
        // The handler itself faulted: no second try.
        restoreHandling(signal, false);
    } else {
        // Another thread is writing the dump; the process ends when it is done.
        for (;;)
            ::pause();
    }
    // A fault returns to the faulting instruction and meets the restored handling there; a
    // raised signal has to be raised again.
    if (!info || info->si_code <= 0)
        ::raise(signal);
}

// Opens `relative` below `base` one folder at a time without following links, and accepts each
// only as a folder of the user closed to others; -1 when one is refused.
int openPrivateFolder(const std::filesystem::path& base, const std::filesystem::path& relative)
{
    if (!toolbox::platform::ensurePrivateFolders(base, relative))
        return -1;
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool below = false;
    for (const auto& part : relative) {
        if (fd < 0 || part.empty() || part == ".")
            continue;
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        struct stat st {};
        if (fd >= 0
            && (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 0077) != 0)) {
            ::close(fd);
            fd = -1;
        }
        below = true;
    }
    // The temporary folder itself is shared; dumps go only into a folder of ours below it.
    if (fd >= 0 && !below) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool prepareHandler(const QString& folder)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString dump = QStringLiteral("%1/%2.dmp").arg(folder, id);
    const QString program = g_relaunchProgram.isEmpty() ? QCoreApplication::applicationFilePath()
                                                        : g_relaunchProgram;
    if (!copyInto(g_dumpName, sizeof g_dumpName, (id + QStringLiteral(".dmp")).toLatin1())
        || !copyInto(g_program, pathCapacity, QFile::encodeName(program))
        || !copyInto(g_argument, sizeof g_argument, "--crashdump=" + QFile::encodeName(dump))) {
        return false;
    }
    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    if (!toolbox::platform::ensureThreadSignalStack())
        return false;
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &action, &g_previous[i]);
    return true;
}

// The files of the dump's folder are checked where they are opened: a name that is a link, a
// FIFO or another user's file is not the crashed run's.
bool isOwnRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

bool ownRegularFileExists(int folder, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnRegularFile(st);
}

bool copyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, buffer + done, std::size_t(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

// Copies `source` to `target` in `folder` when `source` is the user's own regular file; an
// existing `target` of the user stays as it is. The copy is written under a temporary name and
// linked into place, so a failed copy leaves no partial file. True when `target` is there.
bool copyOwnLog(int folder, const QByteArray& source, const QByteArray& target)
{
    if (ownRegularFileExists(folder, target))
        return true;
    struct stat before {};
    if (::fstatat(folder, source.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0
        || !isOwnRegularFile(before)) {
        return false;
    }
    const int in = ::openat(folder, source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat opened {};
    const bool same = ::fstat(in, &opened) == 0 && isOwnRegularFile(opened)
                      && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino;
    const QByteArray temporary =
        "." + target + "." + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    const int out = same ? ::openat(folder, temporary.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                         : -1;
    bool copied = false;
    if (out >= 0) {
        copied = copyBytes(in, out);
        copied = ::close(out) == 0 && copied;
        copied = copied && ::linkat(folder, temporary.constData(), folder, target.constData(), 0) == 0;
        ::unlinkat(folder, temporary.constData(), 0);
    }
    ::close(in);
    return copied;
}

} // namespace

bool SetupHandler(QString folder)
{
    if (!g_dumpFolder.isEmpty())
        return false;
    std::filesystem::path base;
    std::filesystem::path relative;
    QString absolute;
    if (QDir::isRelativePath(folder)) {
        base = toolbox::platform::temporaryFolder();
        relative = QFile::encodeName(folder).toStdString();
        absolute = QDir(QFile::decodeName(base.c_str())).absoluteFilePath(folder);
    } else {
        const QFileInfo info(QDir::cleanPath(folder));
        QDir().mkpath(info.path());
        base = QFile::encodeName(info.path()).toStdString();
        relative = QFile::encodeName(info.fileName()).toStdString();
        absolute = folder;
    }
    absolute = QDir::toNativeSeparators(QDir::cleanPath(absolute));

    const int fd = openPrivateFolder(base, relative);
    if (fd < 0) {
        TOOLBOX_LOG_WARNING << "Crash reports are off: the folder " << absolute
                            << " is not a private folder of this user";
        return false;
    }
    g_folderFd = fd;
    g_dumpFolder = absolute;
    // Failures in the crash path are not reported: without a handler, a crash leaves no dump.
    prepareHandler(absolute);
    return true;
}

QString dumpFolder()
{
    return g_dumpFolder;
}

void setRelaunchProgram(const QString& program)
{
    g_relaunchProgram = program;
}

void ShowErrorMessage(QString dumpPath, QString appName, QString logFileName,
                      QString contactAddress)
{
    const QFileInfo dump(dumpPath);
    const QString folder = QDir::toNativeSeparators(dump.absolutePath());
    const QString dumpName = dump.fileName();
    const QString logCopyName = dump.completeBaseName() + QStringLiteral("_log.txt");

    QStringList files;
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        if (ownRegularFileExists(folderFd, QFile::encodeName(dumpName)))
            files << dumpName;
        if (copyOwnLog(folderFd, QFile::encodeName(logFileName), QFile::encodeName(logCopyName)))
            files << logCopyName;
        ::close(folderFd);
    }

    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    const QString details =
        files.isEmpty()
            ? QStringLiteral("No crash report could be written. Please tell %1 what happened.\n\n"
                             "Sorry about that.")
                  .arg(contactAddress)
            : QStringLiteral("Please open the folder:\n\n%1\n\nThen send the following files to "
                             "%2:\n\n%3\n\nSorry about that.")
                  .arg(folder, contactAddress, files.join(QLatin1Char('\n')));
    toolbox::qt::ui::message_box::alert(
        QStringLiteral("Fatal Error"),
        QStringLiteral("Something went wrong and %1 has crashed.").arg(appName), details);
}

} // namespace BreakpadLib
