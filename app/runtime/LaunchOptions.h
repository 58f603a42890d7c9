#pragma once

#include "app/runtime/ParametersParser.h"

#include <QString>
#include <QStringList>

#include <memory>

// What this run of the program is, decided from its command line: a graphical run (optionally
// opening one file), the crash-report viewer ("--crashdump=<path>", left by the crash handler),
// or a command-line run, which is not implemented.
class LaunchOptions
{
public:
    enum eMode { unset = 0, crashReport = 1, commandLine = 2, gui = 3 };

    static LaunchOptions& instance();

    // Parses a copy of `arguments` (the first being the program path), replacing any earlier
    // parse, and decides the mode: crashReport with a non-empty "crashdump"; gui with no option
    // or only "spix" (then exactly one file name is the file to open); commandLine otherwise.
    void parse(QStringList arguments);

    int mode() const;
    bool isGui() const;
    // Empty unless the mode is gui and exactly one file name was given.
    QString fileToOpen() const;
    // The value of "crashdump"; empty when not given or not parsed.
    QString crashDumpPath() const;
    // Null until parse runs.
    const ParametersParser* parser() const;

    // Shows the crash report for crashDumpPath() and returns 0.
    int showCrashReport() const;
    // -1 outside the command-line mode; in it, throws std::runtime_error "Not implemented.".
    int runCommandLine() const;

private:
    LaunchOptions() = default;
    void decideMode();

    int m_mode = unset;
    std::unique_ptr<ParametersParser> m_parser;
    QString m_fileToOpen;
};
