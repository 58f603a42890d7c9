#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>

class QString;

namespace toolbox {

// One log file per run plus a copy of each message on the console. A message is written as one
// whole line when its logstream is destroyed:
//
//     toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::error,
//                                toolbox::logger::both) << "text";
class logger
{
public:
    enum eLevel { information = 0, warning = 1, error = 2, debug = 3 };
    enum eTarget : std::uint8_t { file = 1, console = 2, both = 3 };
    enum eFolder { temporary = 0, applicationSupport = 1 };

    class logstream;

    // The process-wide logger.
    static logger& instance();

    // Tests make loggers of their own; the program uses instance().
    logger();
    ~logger();
    logger(const logger&) = delete;
    logger& operator=(const logger&) = delete;

    // Sets the log path to <folder of kind>/<relative>. Throws std::runtime_error for an empty
    // relative path, and (through set_log_path) once the file is open. Under the temporary
    // folder, which others may write to, the file is opened only when each folder of
    // `relative` is a private folder of the user (toolbox::platform::ensurePrivateFolders);
    // otherwise the log goes to the console only.
    void initialize(const std::filesystem::path& relative, eFolder kind);
    void set_log_path(const std::filesystem::path& absolute);
    std::filesystem::path log_path() const;

    // The log file's folder, where crash dumps and the fatal dialog look too; empty until set.
    std::filesystem::path log_folder() const;

    // Opens (truncating) the file when the path is set and the file is not open yet.
    void prepare_file_stream();

    // Where console lines go; std::cout and std::cerr unless replaced (tests).
    void setConsoleStreams(std::ostream* out, std::ostream* err);

private:
    friend class logstream;

    std::mutex mutex;
    // Opened close-on-exec: a program we start (the crash reporter) must not hold the log.
    std::unique_ptr<std::filebuf> logBuffer;
    std::ostream logFile {nullptr};
    std::filesystem::path path;
    // Set by initialize for the temporary folder: the folders below it must be private.
    std::filesystem::path privateBase;
    bool refused = false;
    std::ostream* consoleOut;
    std::ostream* consoleErr;
};

// One message; written when it goes out of scope. Not copyable.
class logger::logstream
{
public:
    static const char* const typenames[4];

    logstream(logger& owner, int level, std::uint8_t targets);
    ~logstream();
    logstream(const logstream&) = delete;
    logstream& operator=(const logstream&) = delete;

    template <typename T>
    logstream& operator<<(const T& value)
    {
        buffer << value;
        return *this;
    }
    logstream& operator<<(const QString& value);

    std::ostream& stream() { return buffer; }

private:
    int level;
    std::ostringstream buffer;
    std::uint8_t targets;
    logger* owner;
};

void logstreamWriteQString(logger::logstream& stream, const QString& text);

} // namespace toolbox

// Shorthands for the common case: both targets on the process-wide logger.
#define TOOLBOX_LOG(level) \
    ::toolbox::logger::logstream(::toolbox::logger::instance(), (level), ::toolbox::logger::both)
#define TOOLBOX_LOG_ERROR TOOLBOX_LOG(::toolbox::logger::error)
#define TOOLBOX_LOG_WARNING TOOLBOX_LOG(::toolbox::logger::warning)
#define TOOLBOX_LOG_INFO TOOLBOX_LOG(::toolbox::logger::information)
