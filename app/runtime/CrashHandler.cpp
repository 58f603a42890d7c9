#include "app/runtime/CrashHandler.h"

#include "toolbox/platform/Folders.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <array>
#include <filesystem>
#include <csignal>
#include <cstring>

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

char g_folderPath[pathCapacity];
char g_dumpPath[pathCapacity];
char g_program[pathCapacity];
char g_argument[pathCapacity + 16];
char* g_argv[3] = {g_program, g_argument, nullptr};
struct sigaction g_previous[handledSignals.size()];
volatile sig_atomic_t g_handling = 0;

// 64 KiB is enough for the handler's frames and survives a stack overflow of the thread.
alignas(16) char g_signalStack[64 * 1024];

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

void writeDump(int signal, const siginfo_t* info)
{
    int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ::mkdir(g_folderPath, 0700);
        fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return;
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
    putNumber(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)), 10);
    put(fd, "\n\nbacktrace:\n");
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    put(fd, "\nmemory map:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(maps, buffer, sizeof buffer)) > 0) {
            if (::write(fd, buffer, std::size_t(got)) != got)
                break;
        }
        ::close(maps);
    }
    ::close(fd);
}

void relaunch()
{
    // A raw clone: fork() would run the process's atfork handlers, which may take locks the
    // crashed thread holds.
    const long child = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child != 0)
        return;
    ::setsid();
    ::execv(g_program, g_argv);
    ::_exit(127);
}

void restorePrevious(int signal)
{
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        if (handledSignals[i] != signal)
            continue;
        struct sigaction previous = g_previous[i];
        if (previous.sa_handler == SIG_IGN)
            previous.sa_handler = SIG_DFL;
        ::sigaction(signal, &previous, nullptr);
    }
}

void onCrash(int signal, siginfo_t* info, void*)
{
    if (g_handling == 0) {
        g_handling = 1;
        writeDump(signal, info);
        relaunch();
    }
    restorePrevious(signal);
    // A fault returns to the faulting instruction and meets the restored handling there; a
    // raised signal has to be raised again.
    if (!info || info->si_code <= 0)
        ::raise(signal);
}

bool prepareHandler()
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString dump = QStringLiteral("%1/%2.dmp").arg(g_dumpFolder, id);
    const QString program = g_relaunchProgram.isEmpty() ? QCoreApplication::applicationFilePath()
                                                        : g_relaunchProgram;
    if (!copyInto(g_folderPath, pathCapacity, QFile::encodeName(g_dumpFolder))
        || !copyInto(g_dumpPath, pathCapacity, QFile::encodeName(dump))
        || !copyInto(g_program, pathCapacity, QFile::encodeName(program))
        || !copyInto(g_argument, sizeof g_argument, "--crashdump=" + QFile::encodeName(dump))) {
        return false;
    }
    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    stack_t stack {};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &action, &g_previous[i]);
    return true;
}

} // namespace

bool SetupHandler(QString folder)
{
    if (!g_dumpFolder.isEmpty())
        return false;
    QString absolute = folder;
    if (QDir::isRelativePath(folder)) {
        const std::filesystem::path base = toolbox::platform::temporaryFolder();
        toolbox::platform::ensurePrivateFolders(base, QFile::encodeName(folder).toStdString());
        absolute = QDir(QFile::decodeName(base.c_str())).absoluteFilePath(folder);
    } else {
        QDir().mkpath(folder);
    }
    g_dumpFolder = QDir::toNativeSeparators(QDir::cleanPath(absolute));
    // Failures in the crash path are not reported: without a handler, a crash leaves no dump.
    prepareHandler();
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

    QFile::copy(QDir(folder).filePath(logFileName), QDir(folder).filePath(logCopyName));
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    toolbox::qt::ui::message_box::alert(
        QStringLiteral("Fatal Error"),
        QStringLiteral("Something went wrong and %1 has crashed.").arg(appName),
        QStringLiteral("Please open the folder:\n\n%1\n\nThen send the following files to "
                       "%2:\n\n%3\n%4\n\nSorry about that.")
            .arg(folder, contactAddress, dumpName, logCopyName));
}

} // namespace BreakpadLib
