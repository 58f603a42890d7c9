/*
 * Runs the caller's writer on a QSaveFile and commits only after the writer has returned and the
 * device's error state has been checked.
 */
#include "toolbox/qt/SaveFile.h"

#include "toolbox/error/Error.h"

#include <QSaveFile>

namespace toolbox::qt {

namespace {

[[noreturn]] void cannotSave(const QString& path, const QString& reason)
{
    throw toolbox::error::exception(QStringLiteral("Can not save '%1': %2").arg(path, reason).toStdString(), false);
}

} // namespace

void saveFileAtomically(const QString& path, const std::function<void(QIODevice& device)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotSave(path, file.errorString());
    try {
        write(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (file.error() != QFileDevice::NoError) {
        // Reached when a write failed without the callback throwing. The reason is copied before
        // cancelWriting(), which puts its own message in errorString().
        const QString reason = file.errorString();
        file.cancelWriting();
        cannotSave(path, reason);
    }
    if (!file.commit())
        cannotSave(path, file.errorString());
}

} // namespace toolbox::qt
