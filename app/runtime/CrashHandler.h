#pragma once

#include <QString>

// Crash reporting without a crash-reporting library: a handler for SIGSEGV, SIGBUS, SIGILL,
// SIGFPE and SIGABRT that runs on the thread's alternate signal stack and does only
// async-signal-safe work. The first thread to fault writes a text dump "<id>.dmp" (signal, code,
// fault address, thread, memory map, then the raw return addresses of its stack and a closing
// "end of dump" line) into the dump folder, starts the program again with
// "--crashdump=<folder>/<id>.dmp" as a detached process (before it walks its stack, so a damaged
// stack cannot prevent the report), and raises the signal again with the previous handling.
// Another thread faulting meanwhile waits for the end of the process; a fault inside the
// handler takes the default action. Everything the handler needs is prepared by SetupHandler;
// the handler itself uses no Qt, no allocation and no lock.
//
// Threads get their alternate stack from toolbox::platform::ensureThreadSignalStack, called at
// the start of every thread the program starts; SetupHandler gives one to the calling thread.
namespace BreakpadLib {

// Installs the handler once. A relative `folder` is placed in the program's temporary folder
// (toolbox::platform::temporaryFolder, where the log lies too); an absolute one is used as it
// is. Each folder made below the temporary folder, and the dump folder itself, must be a private
// folder of the user (toolbox::platform::ensurePrivateFolder): a link or a folder of another
// user planted there is refused, a warning is logged and no handler is installed (false, the
// dump folder stays empty). The dump folder is opened here once; dumps are made inside that open
// folder, so renaming or replacing the path later does not redirect them.
// Returns false, changing nothing, when a handler is already installed.
bool SetupHandler(QString folder);

// The dump folder in native separators; empty while no handler is installed.
QString dumpFolder();

// The crash-report screen of the relaunched program: copies "<logFileName>" of the dump's folder
// to "<dump name without extension>_log.txt" beside it (never overwriting, and only when it is a
// regular file of the user: a link, a FIFO or another user's file is left alone), opens the
// folder with the desktop services and shows the alert naming the files to send to
// `contactAddress`. Only files that are there are named: a dump that was not written is left
// out of the list.
void ShowErrorMessage(QString dumpPath, QString appName, QString logFileName,
                      QString contactAddress);

// Tests: the program started after a crash instead of this executable. Call before
// SetupHandler.
void setRelaunchProgram(const QString& program);

} // namespace BreakpadLib
