/*
 * Reads the text of a barcode image in two independent ways: in process through ZXing, and by
 * running the zbarimg program on a temporary PNG. Both give an empty optional on failure, so a
 * caller tells a missing zbarimg from an unread symbol by the flag alone.
 */
#include "Decoders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// text() returns UTF-8 with this switch (ZXing-cpp 1.4 moves to it).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace barcodestest {

std::optional<std::string> decodeWithZXing(const QImage& image, const std::string& format, const ZXingHints& extra)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The view does not copy the pixels, so grey has to outlive ReadBarcode. The row stride is
    // passed because QImage pads its rows.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    if (extra.readEanAddOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setTryCode39ExtendedMode(extra.code39FullASCII);
    if (!format.empty()) {
        const ZXing::BarcodeFormat wanted = ZXing::BarcodeFormatFromString(format);
        // As a filter, None would mean any format, so an unknown name ends the search here.
        if (wanted == ZXing::BarcodeFormat::None)
            return std::nullopt;
        hints.setFormats(wanted);
    }
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

std::optional<std::string> decodeWithZbar(const QImage& image, bool* available, const std::string& symbology)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    *available = !program.isEmpty();
    if (!*available)
        return std::nullopt;
    // The directory and the PNG in it are removed on every return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("symbol.png"));
    if (!dir.isValid() || !image.save(path, "PNG"))
        return std::nullopt;
    QProcess zbar;
    QStringList arguments{QStringLiteral("--raw"), QStringLiteral("-q")};
    if (!symbology.empty()) {
        // Everything is switched off first, so that just the listed symbologies remain on.
        arguments << QStringLiteral("-Sdisable");
        for (const QString& name : QString::fromStdString(symbology).split(QLatin1Char(',')))
            arguments << QStringLiteral("-S%1.enable").arg(name);
    }
    arguments << path;
    zbar.start(program, arguments);
    // A failed start, a timeout of 30 seconds and a nonzero exit code, which zbarimg gives when it
    // finds no symbol, all end here.
    if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit || zbar.exitCode() != 0)
        return std::nullopt;
    std::string text = zbar.readAllStandardOutput().toStdString();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace barcodestest
