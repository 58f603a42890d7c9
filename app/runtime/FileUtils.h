#pragma once

#include <QByteArray>
#include <QString>

class QObject;
class QWidget;
class Settings;

// Whole-file reading and writing with the program's error texts, output file naming and
// main-window lookups.

// All bytes of the file (resource paths ":/..." included). Throws std::runtime_error
// "Can't open file" when it cannot be opened.
QByteArray readFile(const QString& path);

// Writes `data` to a temporary file beside `path` and renames it over `path` only when every byte
// was written, so a failure keeps the old file. Throws std::logic_error (UTF-8 text)
// "Can't open the file: <path>" when the temporary file cannot be made and
// "Can't write the data: <path>" when writing or the rename fails.
void writeFile(const QString& path, const QByteArray& data);

// writeFile after making the file's folder with all missing parents.
void writeFileMakingPath(const QString& path, const QByteArray& data);

// Copies every file of `source` and of its subfolders flat into `target` (native separators).
// Existing targets are kept; failures are ignored.
void copyDirectoryFiles(const QString& source, const QString& target);

// `text` with each of "..", "/", "\", '"', "'", "`", "~", "|", ",", "?", "<", ">", ":", ";", "*",
// "^", "$", "#", "@" replaced by `replacement`, in that order, left to right.
QString replaceIllegalFileNameChars(const QString& text, const QString& replacement);

// prefix + the path's complete base name + suffix, then "." and the path's last suffix when it
// has one. A relative path gives the name alone; an absolute one the path's folder, "/" and the
// name, in native separators.
QString composeOutputFilePath(const QString& path, const QString& prefix, const QString& suffix);

// The proposed output PDF beside the project: <folder>/<prefix><name><suffix>.pdf, the prefix and
// suffix from the settings with illegal characters turned into "_". Does not test whether the
// file exists. The one-argument form reads Settings::instance().
QString defaultOutputPdfPath(const QString& projectPath);
QString defaultOutputPdfPath(const QString& projectPath, const Settings& settings);

// The path's last suffix equals `suffix`, ignoring case.
bool hasSuffix(const QString& path, const QString& suffix);

// The first top-level QMainWindow that is the active window, or null.
QWidget* activeMainWindow();
// The first top-level QMainWindow, or null.
QObject* firstMainWindow();
