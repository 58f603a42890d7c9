#pragma once

#include "pdf/Color.h"

#include <QDataStream>
#include <QString>

#include <memory>
#include <vector>

namespace app::model {

// The colour value of version-100 documents, read only: a Base64 QDataStream record of
// {qint8 space, qint32 n, n doubles, one double ignored, and for a separation its QString name
// and the alternate colour as a nested record}.
struct LegacyColor
{
    enum Space : qint8 { none = 0, rgb = 1, cmyk = 2, separation = 3 };

    qint8 space = none;
    std::vector<double> components;
    QString name;
    std::unique_ptr<LegacyColor> alternate;
};

// Deepest nesting of alternates read (the outer colour counts as 1).
constexpr int maxLegacyColorDepth = 4;

// All three throw std::runtime_error "Unknown colorspace of old pdf::PDFColor" for a record that
// is cut short, has a space code other than 0 to 3, a component count other than the space's
// (0, 3, 4, 1) or nests deeper than maxLegacyColorDepth.
// Empty text gives a record of space none.
LegacyColor decodeLegacyColor(const QString& text);
void readLegacyColor(QDataStream& stream, LegacyColor& record, int depth = 1);
// Space none gives an empty pointer; a separation whose alternate is none throws as above.
pdf::ColorPtr legacyColorToColor(const LegacyColor& record);

} // namespace app::model
