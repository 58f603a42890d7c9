#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads a generated PDF with the command-line tools a printer's prepress would trust, so the
// checks see the file as other readers do and not as the program's own reader does.
namespace outputcheck {

struct Run
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString describe(const QString& program) const;
};

Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

// Page count and the size of page 1 in points, from pdfinfo.
struct Info
{
    int pages = 0;
    QSizeF pageSize;
};
Info info(const QString& pdf);

// The text of one page (1-based).
QString pageText(const QString& pdf, int page);
// The page drawn at `dpi`.
QImage render(const QString& pdf, int page, int dpi);
// What zbarimg reads of an image, one symbol's data per entry.
QStringList barcodes(const QImage& image);
// The JPEG streams of the file, byte for byte as stored.
QList<QByteArray> jpegStreams(const QString& pdf);
// qpdf's structural check: empty when sound, else its report.
QString structureProblems(const QString& pdf);
// Every content stream of the file, uncompressed and joined.
QByteArray contentStreams(const QString& pdf);

// Pixels that differ between two renderings of the same size, in points of the page (the
// rendering's `dpi` undone), with the rectangles of `ignore` (points) left out. Empty when
// nothing differs.
QRectF inkBounds(const QImage& drawn, const QImage& base, int dpi, const QList<QRectF>& ignore);

} // namespace outputcheck
