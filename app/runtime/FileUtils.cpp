/*
 * Reads and writes whole files, builds output names and finds main windows. An output name runs
 * from the settings' prefix and suffix through replaceIllegalFileNameChars into
 * composeOutputFilePath. The functions keep no state between calls; the window lookups read
 * QApplication's widget list and so belong on the GUI thread.
 */
#include "app/runtime/FileUtils.h"

#include "app/runtime/Settings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>

#include <array>
#include <stdexcept>

namespace {

[[noreturn]] void throwLogic(const QString& text)
{
    throw std::logic_error(text.toUtf8().toStdString());
}

} // namespace

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Can't open file");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwLogic(QStringLiteral("Can't open the file: %1").arg(path));
    // write() returns -1 on an error, which differs from the size just as a short count does.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        throwLogic(QStringLiteral("Can't write the data: %1").arg(path));
    }
    // The target is replaced only here; leaving by an exception earlier keeps the old file.
    if (!file.commit())
        throwLogic(QStringLiteral("Can't write the data: %1").arg(path));
}

void writeFileMakingPath(const QString& path, const QByteArray& data)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    // The result of mkpath is not needed: if the folder cannot be made, writeFile fails to open
    // its file and throws.
    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
    writeFile(path, data);
}

void copyDirectoryFiles(const QString& source, const QString& target)
{
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString destination =
            QDir::toNativeSeparators(QStringLiteral("%1/%2").arg(target, it.fileName()));
        // The subfolder is dropped from the name, so of two files called "a.txt" in different
        // subfolders the one met first is kept, as copy() does not overwrite.
        QFile::copy(it.filePath(), destination);
    }
}

QString replaceIllegalFileNameChars(const QString& text, const QString& replacement)
{
    // Single dots survive: with "_", "a..b.c" becomes "a_b.c" and "..." becomes "_.". Each pass
    // works on the previous result, so a replacement that itself contains a later entry is
    // replaced again.
    static const std::array<QString, 19> illegal = {
        QStringLiteral(".."), QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("\""),
        QStringLiteral("'"),  QStringLiteral("`"), QStringLiteral("~"),  QStringLiteral("|"),
        QStringLiteral(","),  QStringLiteral("?"), QStringLiteral("<"),  QStringLiteral(">"),
        QStringLiteral(":"),  QStringLiteral(";"), QStringLiteral("*"),  QStringLiteral("^"),
        QStringLiteral("$"),  QStringLiteral("#"), QStringLiteral("@"),
    };
    QString result = text;
    for (const QString& sequence : illegal)
        result.replace(sequence, replacement, Qt::CaseSensitive);
    return result;
}

QString composeOutputFilePath(const QString& path, const QString& prefix, const QString& suffix)
{
    const QFileInfo info(path);
    // Only the last suffix is split off: "report.v2.pdf" with prefix "x_" and suffix "_y" gives
    // "x_report.v2_y.pdf".
    QString name = prefix + info.completeBaseName() + suffix;
    const QString extension = info.suffix();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    if (info.isRelative())
        return name;
    return QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/') + name);
}

QString defaultOutputPdfPath(const QString& projectPath)
{
    return defaultOutputPdfPath(projectPath, *Settings::instance());
}

QString defaultOutputPdfPath(const QString& projectPath, const Settings& settings)
{
    const QString underscore = QStringLiteral("_");
    const QString prefix = replaceIllegalFileNameChars(settings.OutputFilePrefix(), underscore);
    const QString suffix = replaceIllegalFileNameChars(settings.OutputFileSuffix(), underscore);
    const QFileInfo project(projectPath);
    // absolutePath() makes even a relative project path absolute, so the folder is kept by
    // composeOutputFilePath. "/p/job.v1.abc" becomes "/p/job.v1.pdf", and with the prefix "A_" the
    // result is "/p/A_job.v1.pdf".
    const QString pdf = QDir::toNativeSeparators(
        QStringLiteral("%1/%2.pdf").arg(project.absolutePath(), project.completeBaseName()));
    return composeOutputFilePath(pdf, prefix, suffix);
}

bool hasSuffix(const QString& path, const QString& suffix)
{
    // For "a.tar.gz" only "gz" matches; `suffix` is given without a dot.
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

QWidget* activeMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // While a dialog is the active window no main window passes, and the result is null.
        if (widget->isActiveWindow() && qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

QObject* firstMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}
