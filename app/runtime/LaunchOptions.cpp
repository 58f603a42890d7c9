/*
 * Turns the command line into one run mode. parse replaces the parser and has decideMode derive
 * the mode and file from it; the other methods read that result, so parse comes first.
 */
#include "app/runtime/LaunchOptions.h"

#include "app/runtime/CrashHandler.h"
#include "app/runtime/Settings.h"

#include <stdexcept>

LaunchOptions& LaunchOptions::instance()
{
    static LaunchOptions options;
    return options;
}

void LaunchOptions::parse(QStringList arguments)
{
    m_parser = std::make_unique<ParametersParser>(std::move(arguments));
    decideMode();
}

void LaunchOptions::decideMode()
{
    // Both results are reset so that nothing of an earlier parse remains.
    m_mode = commandLine;
    m_fileToOpen.clear();
    // Tested first, so a crash dump path wins over whatever other options are given.
    if (!crashDumpPath().isEmpty()) {
        m_mode = crashReport;
        return;
    }
    const QStringList options = m_parser->args();
    if (options.isEmpty() || options == QStringList{QStringLiteral("spix")}) {
        m_mode = gui;
        // Two or more names still give a graphical run, but none of them is chosen to open.
        const QStringList files = m_parser->filenames();
        if (files.size() == 1)
            m_fileToOpen = files.front();
    }
}

int LaunchOptions::mode() const
{
    return m_mode;
}

bool LaunchOptions::isGui() const
{
    return m_mode == gui;
}

QString LaunchOptions::fileToOpen() const
{
    return m_fileToOpen;
}

QString LaunchOptions::crashDumpPath() const
{
    // Without a parser, before parse has run, the path is empty.
    return m_parser ? m_parser->arg(QStringLiteral("crashdump"), QString()) : QString();
}

const ParametersParser* LaunchOptions::parser() const
{
    return m_parser.get();
}

int LaunchOptions::showCrashReport() const
{
    BreakpadLib::ShowErrorMessage(crashDumpPath(), QStringLiteral("Stubcraft"),
                                  QStringLiteral("stubcraft.txt"),
                                  Settings::instance()->SupportAddress());
    return 0;
}

int LaunchOptions::runCommandLine() const
{
    if (m_mode != commandLine)
        return -1;
    throw std::runtime_error("Not implemented.");
}
