#pragma once

#include "Artwork.h"
#include "app/model/BarcodeElement.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace samples {

// A text element: the cell of `column` at `position` (page points), aligned there by the anchor
// bits of the element model (no reserved size).
struct TextSpec
{
    QString column;
    QPointF position;
    int anchor;
    Font font;
    pdf::ColorPtr color; // null: the element's default black
};

// A barcode element with its top-left corner (anchor left and top) at `position`.
struct BarcodeSpec
{
    QString column;
    app::model::BarcodeElement::Symbology symbology;
    QPointF position;
    double heightMm; // bar height, or the symbol's width for a two-dimensional symbology
    double scale = 1;
    pdf::ColorPtr color;
};

struct Sample
{
    QString name;
    Artwork artwork;
    QStringList columns;
    QList<QStringList> rows;
    std::vector<TextSpec> texts;
    std::vector<BarcodeSpec> barcodes;
};

struct Written
{
    QString project;
    QString preview;
};

// Builds the sample's project on its artwork, refuses it unless every row preflights clean,
// saves it as "<name>.stubcraft" in `folder` and renders the first row's generated page as
// "<name>.png", as large as fits `previewSize` pixels. Throws with the problems or the failure.
// Both files are the same bytes on every run: the package's entries carry one fixed time and
// the PDF writer names its files by their content.
Written writeSample(const Sample& sample, const QString& folder, const QSize& previewSize);

} // namespace samples
