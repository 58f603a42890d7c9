/*
 * Runs external PDF and barcode tools and turns their output into values a test can compare. Each
 * check goes through run(), which reports failure in its result instead of throwing, and most
 * checks answer a failed tool with an empty value. Tools that write files do so in a temporary
 * directory that disappears when the function returns, so results are loaded into memory first.
 * render() and inkBounds() belong together: the first yields the pixel format the second reads.
 */
#include "OutputChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace outputcheck {

QString Run::describe(const QString& program) const
{
    // Checked first because exitCode is also -1 for a process that crashed or timed out.
    if (!started)
        return program + QStringLiteral(" could not be started");
    return QStringLiteral("%1 exited with %2: %3").arg(program).arg(exitCode).arg(QString::fromUtf8(err));
}

// Blocks until the program ends. An exitCode of -1 covers three cases: not started, timed out
// (started is true and err says so), and crashed.
Run run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Run result;
    QProcess process;
    process.start(program, arguments);
    // The limit applies to starting and to finishing separately, so a call can take up to twice
    // timeoutMs.
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    // Gives the program end-of-file on its standard input, so that one that reads it cannot hang
    // waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Reaps the killed process before the QProcess object is destroyed.
        process.waitForFinished();
        result.err = "timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// On failure pages stays 0 and pageSize stays invalid, so a comparison with real values fails.
Info info(const QString& pdf)
{
    Info out;
    const Run r = run(QStringLiteral("pdfinfo"), {pdf});
    if (r.exitCode != 0)
        return out;
    const QString text = QString::fromUtf8(r.out);
    // The multiline option lets ^ match at the start of each line, not just at the start of the
    // whole output.
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch())
        out.pages = pages.captured(1).toInt();
    // A line "Page size: 595.276 x 841.89 pts (A4)" gives 595.276 by 841.89.
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                         QRegularExpression::MultilineOption).match(text);
    if (size.hasMatch())
        out.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return out;
}

QString pageText(const QString& pdf, int page)
{
    const QString number = QString::number(page);
    // The same number as first and last page limits the output to one page, and the final "-"
    // sends it to standard output.
    const Run r = run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-enc"),
                       QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    return QString::fromUtf8(r.out);
}

QImage render(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString number = QString::number(page);
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile the output is exactly the prefix plus ".png"; otherwise a page number would
    // be added to the name.
    const Run r = run(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
                       QStringLiteral("-l"), number, QStringLiteral("-singlefile"), QStringLiteral("-png"),
                       pdf, prefix});
    if (r.exitCode != 0)
        return {};
    // Format_RGB32 stores each pixel as a QRgb, which inkBounds() relies on when it casts scan
    // lines.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QStringList barcodes(const QImage& image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbols.png"));
    if (!image.save(file))
        return {};
    // --raw leaves out the symbology prefix, so each line is pure data. The exit code is not
    // consulted, as zbarimg also exits non-zero when it finds no symbol; the list is then empty.
    const Run r = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), file});
    QStringList out;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << line.trimmed();
    return out;
}

QList<QByteArray> jpegStreams(const QString& pdf)
{
    QTemporaryDir dir;
    // -j writes DCT-encoded images as they are stored in the file.
    const Run r = run(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, dir.filePath(QStringLiteral("img"))});
    QList<QByteArray> out;
    if (r.exitCode != 0)
        return out;
    // Images in other encodings get other extensions and are filtered out. Sorting by name follows
    // the running number pdfimages puts in it.
    QStringList names = QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out << file.readAll();
    }
    return out;
}

QString structureProblems(const QString& pdf)
{
    const Run r = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    // 3 is "warnings": a file qpdf had to mend is no sound output either.
    if (r.exitCode == 0)
        return {};
    // Also reached when qpdf could not be started, so a missing tool is reported as a problem.
    return r.describe(QStringLiteral("qpdf --check")) + QString::fromUtf8(r.out);
}

QByteArray contentStreams(const QString& pdf)
{
    QTemporaryDir dir;
    const QString expanded = dir.filePath(QStringLiteral("expanded.pdf"));
    const Run r = run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                               pdf, expanded});
    // Exit code 3 means warnings, and qpdf still writes its output then, so the result is usable
    // here although structureProblems() reports it.
    if (r.exitCode != 0 && r.exitCode != 3)
        return {};
    QFile file(expanded);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Both images must be 32-bit and drawn at the given dpi. Differing sizes give the same empty
// rectangle as identical images.
QRectF inkBounds(const QImage& drawn, const QImage& base, int dpi, const QList<QRectF>& ignore)
{
    if (drawn.size() != base.size())
        return {};
    // Points per pixel: at 144 dpi a pixel is 0.5 points wide, so pixel (10, 20) covers 0.5 by 0.5
    // points from (5, 10), measured from the top left.
    const double scale = 72.0 / dpi;
    QRectF bounds;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int difference = qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x]))
                                   + qAbs(qBlue(a[x]) - qBlue(b[x]));
            // The sum over three channels can reach 765. A shift of 31 in each gives 93 and is
            // dropped as noise, while 32 in each gives 96 and counts.
            if (difference < 96)
                continue;
            const QRectF pixel((x)*scale, (y)*scale, scale, scale);
            bool ignored = false;
            // A pixel is ignored by its centre, so one that merely touches the edge of a rectangle
            // still counts.
            for (const QRectF& r : ignore)
                ignored = ignored || r.contains(pixel.center());
            if (!ignored)
                bounds = bounds.isNull() ? pixel : bounds.united(pixel);
        }
    }
    return bounds;
}

} // namespace outputcheck
