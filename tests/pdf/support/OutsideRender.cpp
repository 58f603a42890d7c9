/*
 * Renders one page of a PDF with an installed command-line program, mutool or pdftoppm, and
 * returns it as an 8-bit grey image. The program is looked up on the search path, writes a PGM
 * file into a temporary folder, and the file is loaded before the folder is removed. Failures come
 * back as a null image plus a message.
 */
#include "OutsideRender.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pdftest {

const char* rendererName(OutsideRenderer renderer)
{
    switch (renderer) {
    case OutsideRenderer::MuPdfHardEdge:
        return "mutool -A 0";
    case OutsideRenderer::Poppler:
        return "pdftoppm";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// `error` is written without a check, so it must not be null; on success it is left untouched.
QImage renderOutside(OutsideRenderer renderer, const QString& pdf, int page, int dpi, std::string* error)
{
    const bool mupdf = renderer == OutsideRenderer::MuPdfHardEdge;
    const QString program = QStandardPaths::findExecutable(mupdf ? QStringLiteral("mutool") : QStringLiteral("pdftoppm"));
    if (program.isEmpty()) {
        *error = mupdf ? "mutool is not installed (package mupdf-tools)" : "pdftoppm is not installed (package poppler-utils)";
        return {};
    }
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("page.pgm"));
    // Both programs count pages from 1.
    const QString number = QString::number(page + 1);
    const QString resolution = QString::number(dpi);
    QStringList arguments;
    if (mupdf) {
        arguments << QStringLiteral("draw") << QStringLiteral("-q") << QStringLiteral("-A") << QStringLiteral("0")
                  << QStringLiteral("-r") << resolution << QStringLiteral("-c") << QStringLiteral("gray")
                  << QStringLiteral("-o") << image << pdf << number;
    } else {
        // pdftoppm adds the extension itself, so it gets the path without ".pgm" and still writes
        // page.pgm.
        arguments << QStringLiteral("-gray") << QStringLiteral("-r") << resolution << QStringLiteral("-f") << number
                  << QStringLiteral("-l") << number << QStringLiteral("-singlefile") << pdf << image.chopped(4);
    }
    QProcess process;
    process.start(program, arguments);
    // Waits up to two minutes. The wait also returns false when the program could not be started.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program.toStdString() + " failed: " + process.readAllStandardError().toStdString();
        return {};
    }
    QImage result(image);
    if (result.isNull())
        *error = "no image from " + program.toStdString();
    // Converting a null image gives a null image, so the failure above still reaches the caller.
    return result.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace pdftest
