#pragma once

#include <QString>

// Crash reporting without a crash-reporting library: a handler for SIGSEGV, SIGBUS, SIGILL,
// SIGFPE and SIGABRT that runs on its own signal stack and does only async-signal-safe work:
// it writes a text dump "<id>.dmp" (signal, code, fault address, thread, backtrace, memory map)
// into the dump folder, starts the program again with "--crashdump=<folder>/<id>.dmp" as a
// detached process, and raises the signal again with the previous handling. Everything it needs
// is prepared by SetupHandler; the handler itself uses no Qt, no allocation and no lock.
namespace BreakpadLib {

// Installs the handler once. A relative `folder` is placed in the program's temporary folder
// (toolbox::platform::temporaryFolder, where the log lies too) and made a private folder there.
// Returns false, changing nothing, when a handler is already installed.
bool SetupHandler(QString folder);

// The dump folder in native separators; empty while no handler is installed.
QString dumpFolder();

// The crash-report screen of the relaunched program: copies "<logFileName>" of the dump's folder
// to "<dump name without extension>_log.txt" beside it (never overwriting), opens the folder with
// the desktop services and shows the alert naming the files to send to `contactAddress`.
void ShowErrorMessage(QString dumpPath, QString appName, QString logFileName,
                      QString contactAddress);

// Tests: the program started after a crash instead of this executable. Call before
// SetupHandler.
void setRelaunchProgram(const QString& program);

} // namespace BreakpadLib
