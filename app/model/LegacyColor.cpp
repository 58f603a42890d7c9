/*
 * Turns colours saved in an old binary format into the PDF library's colour objects. Text is
 * decoded from Base64, read into a LegacyColor record and then converted by a separate call, so a
 * record can be read successfully and still be refused in conversion. Damaged or unsupported data
 * ends in the same exception.
 */
#include "app/model/LegacyColor.h"

#include "pdf/ColorUtility.h"

#include <QByteArray>

#include <stdexcept>

namespace app::model {

namespace {

[[noreturn]] void unknownColor()
{
    throw std::runtime_error("Unknown colorspace of old pdf::PDFColor");
}

void checkStream(const QDataStream& stream)
{
    // QDataStream reports a failed read through its status and does not throw, so this check
    // follows each read before the value is used.
    if (stream.status() != QDataStream::Ok)
        unknownColor();
}

int componentCount(qint8 space)
{
    switch (space) {
    case LegacyColor::none: return 0;
    case LegacyColor::rgb: return 3;
    case LegacyColor::cmyk: return 4;
    case LegacyColor::separation: return 1;
    default: unknownColor();
    }
}

} // namespace

LegacyColor decodeLegacyColor(const QString& text)
{
    LegacyColor record;
    if (text.isEmpty())
        return record;
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream stream(bytes);
    readLegacyColor(stream, record);
    return record;
}

void readLegacyColor(QDataStream& stream, LegacyColor& record, int depth)
{
    // A separation holds a further record, so nesting is limited here; a record at exactly
    // maxLegacyColorDepth is still read.
    if (depth > maxLegacyColorDepth)
        unknownColor();
    stream >> record.space;
    checkStream(stream);
    qint32 n = 0;
    stream >> n;
    checkStream(stream);
    // Compared before anything is allocated, so a crafted count costs nothing.
    if (n != componentCount(record.space))
        unknownColor();
    record.components.resize(std::size_t(n));
    for (double& component : record.components) {
        stream >> component;
        checkStream(stream);
    }
    double extra = 0;
    // Present in every record and not kept, but it must be consumed because a separation's name
    // follows it. At double precision an RGB record takes 1 + 4 + 3 * 8 + 8 = 37 bytes.
    stream >> extra;
    checkStream(stream);
    if (record.space == LegacyColor::separation) {
        stream >> record.name;
        checkStream(stream);
        record.alternate = std::make_unique<LegacyColor>();
        readLegacyColor(stream, *record.alternate, depth + 1);
    }
}

pdf::ColorPtr legacyColorToColor(const LegacyColor& record)
{
    const std::vector<double>& c = record.components;
    switch (record.space) {
    case LegacyColor::none:
        return nullptr;
    case LegacyColor::rgb:
        return pdf::ColorUtility::fromRGB(float(c.at(0)), float(c.at(1)), float(c.at(2)));
    case LegacyColor::cmyk:
        return pdf::ColorUtility::fromCMYK(float(c.at(0)), float(c.at(1)), float(c.at(2)), float(c.at(3)));
    case LegacyColor::separation: {
        // A spot colour needs a colour to stand for its full tint.
        pdf::ColorPtr alternate = record.alternate ? legacyColorToColor(*record.alternate) : nullptr;
        // An alternate with space `none` reads without error but converts to null, so it is
        // refused here.
        if (!alternate)
            unknownColor();
        // A spot colour over another spot colour (or any alternate the PDF layer refuses) cannot
        // be written; the old record is as unknown as a damaged one.
        try {
            return pdf::ColorUtility::fromSeparationColor(record.name.toUtf8().toStdString(),
                                                          std::move(alternate), float(c.at(0)));
        } catch (const std::exception&) {
            unknownColor();
        }
    }
    // `space` is a raw number that can hold values outside the listed ones, for instance in a
    // record that was not filled by readLegacyColor.
    default:
        unknownColor();
    }
}

} // namespace app::model
