/*
 * Writes log messages as whole lines to the console and to one file that is opened late. A
 * logstream with a target tries to open the file when it is built, gathers text in its own buffer
 * without a lock, and writes it out in its destructor under the logger's mutex. Messages sent
 * before a path is set therefore reach the console only. The path has to be set before the file
 * opens; later attempts throw. The mutex is not recursive, so a method holding it must not call
 * another that takes it.
 */
#include "toolbox/logger/Logger.h"

#include "toolbox/platform/Folders.h"

#include <QString>

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <stdexcept>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>

namespace toolbox {

const char* const logger::logstream::typenames[4] = {
    "INFORMATION: ",
    "WARNING:     ",
    "ERROR:       ",
    "DEBUG:       ",
};

logger& logger::instance()
{
    static logger theLogger;
    return theLogger;
}

logger::logger()
    : consoleOut(&std::cout)
    , consoleErr(&std::cerr)
{
}

logger::~logger() = default;

void logger::initialize(const std::filesystem::path& relative, eFolder kind)
{
    if (relative.empty())
        throw std::runtime_error("Logger initializer requires log dir and file name");
    const std::filesystem::path folder = kind == applicationSupport
                                             ? platform::applicationSupportFolder()
                                             : platform::temporaryFolder();
    const std::filesystem::path base = std::filesystem::absolute(folder);
    set_log_path(std::filesystem::absolute(base / relative));
    // Taken only now because set_log_path locks the same mutex. That call also clears privateBase,
    // so the base has to be stored after it.
    std::lock_guard<std::mutex> lock(mutex);
    privateBase = kind == temporary ? base : std::filesystem::path();
}

void logger::set_log_path(const std::filesystem::path& absolute)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (logBuffer)
        throw std::runtime_error("Logger initializer must be called only once");
    path = absolute;
    privateBase.clear();
}

std::filesystem::path logger::log_path() const
{
    return path;
}

std::filesystem::path logger::log_folder() const
{
    return path.empty() ? path : path.parent_path();
}

void logger::prepare_file_stream()
{
    // Under the mutex, so threads retrying a failed open never open the file twice.
    std::lock_guard<std::mutex> lock(mutex);
    try {
        if (logBuffer || path.empty())
            return;
        // The private check gets the log folder relative to the base: with base /tmp and path
        // /tmp/app/run.log it is "app".
        if (!privateBase.empty()) {
            // A link or another user's folder planted in a shared temporary folder must not
            // make us truncate a file elsewhere.
            const std::string problem = platform::privateFoldersProblem(
                privateBase, path.parent_path().lexically_relative(privateBase));
            if (!problem.empty()) {
                // The line is printed once per logger, but the check runs again with the next
                // message. It goes straight to stderr, since a logstream here would lock the held
                // mutex again.
                if (!refused) {
                    const std::string line = "logger refused the log folder " + path.parent_path().string() +
                                             ": " + problem + "; the log goes to the console only\n";
                    std::fputs(line.c_str(), stderr);
                }
                refused = true;
                return;
            }
        } else {
            std::filesystem::create_directories(path.parent_path());
        }
        // A failed open leaves logBuffer null, so the next message tries again. On success the
        // stdio_filebuf owns the descriptor and closes it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0) {
            logBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out);
            logFile.rdbuf(logBuffer.get());
        }
    } catch (...) {
        std::fputs("logger encountered internal error in logger::prepare_file_stream()", stderr);
    }
}

void logger::setConsoleStreams(std::ostream* out, std::ostream* err)
{
    std::lock_guard<std::mutex> lock(mutex);
    consoleOut = out ? out : &std::cout;
    consoleErr = err ? err : &std::cerr;
}

logger::logstream::logstream(logger& owner_, int level_, std::uint8_t targets_)
    : level(level_)
    , targets(targets_)
    , owner(&owner_)
{
    if (targets != 0)
        owner->prepare_file_stream();
}

logger::logstream::~logstream()
{
    if (targets == 0)
        return;
    std::lock_guard<std::mutex> lock(owner->mutex);
    try {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        std::ostringstream prefix;
        prefix << std::put_time(&local, "%H:%M:%S") << ' ';

        buffer << '\n';
        buffer.flush();
        const std::string text = buffer.str();
        // A level outside 0 to 3 takes the ERROR label, since typenames has four entries.
        const int index = (level >= information && level <= debug) ? level : error;
        const char* label = typenames[index];

        // The console gets no time, and no label for information; the file line has both, as in
        // "14:05:09 WARNING:     text".
        if (targets & console) {
            std::ostream& out = level == error ? *owner->consoleErr : *owner->consoleOut;
            if (level != information)
                out << label;
            out << text;
            out.flush();
        }
        if ((targets & file) && owner->logBuffer) {
            owner->logFile << prefix.str() << label << text;
            owner->logFile.flush();
        }
    } catch (...) {
        // An exception leaving a destructor would end the program, so it stops here.
        std::fputs("logger encountered internal error while trying to flush data, logstream::~logstream()",
                   stderr);
    }
}

logger::logstream& logger::logstream::operator<<(const QString& value)
{
    logstreamWriteQString(*this, value);
    return *this;
}

void logstreamWriteQString(logger::logstream& stream, const QString& text)
{
    stream.stream() << text.toUtf8().constData();
}

} // namespace toolbox
