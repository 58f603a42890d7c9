#pragma once

#include "app/generation/PageElementsSnapshot.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"

#include <QPainterPath>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BarcodesLib {
class IGenerator;
}

namespace app::editor {

// The parts of the barcode step, open to tests.

// The generator id of a BarcodeElement::Symbology value; "qr-code" for a value outside 0 to 8.
const std::string& barcodeGeneratorId(int symbology);

// The text shown for a Validate() result; empty for 0 and for values outside 0 to 14.
QString barcodeValidationText(int result);

// Makes a new generator for an id; the step never shares one between evaluations.
using GeneratorMaker = std::function<std::shared_ptr<BarcodesLib::IGenerator>(const std::string& id)>;

// The barcode step with generators from `makeGenerator`. Data the generator's Validate() refuses
// gives its problem and no symbol: outline, modules and glyphs stay empty, and `content` is the
// rectangle the library's drawing of it would cover.
void fillBarcodeSnapshot(ElementSnapshot& record, const app::model::BarcodeElement& element,
                         const RowValues& rowValues, const GeneratorMaker& makeGenerator);

// Draws the library's text lines into a path, millimetres turned into points, and its
// rectangles into the same path or, given a list, into that list in millimetres as they come.
// Lives for one draw; path and list must outlive it.
class Canvas final : public BarcodesLib::ICanvas
{
public:
    // With `glyphs`, text lines are also kept as placed glyphs in its shapes, shapeRanges and
    // shapeTransform (`target` being its outline).
    explicit Canvas(QPainterPath* target, std::vector<ModuleRects::Rect>* rectangles = nullptr,
                    ElementSnapshot* glyphs = nullptr);

    // The line in makeElementFont's font at `font.size`, shrunk by `font.scale` (the scale the
    // measurer reported), its ink's top-left at `position`, aligned in the box of `width` mm.
    // A size that is not a positive number draws nothing.
    void drawText(const std::string& text, const BarcodesLib::Point& position, const BarcodesLib::CanvasFont& font,
                  int kind, int alignment, double width) override;
    void drawRect(int kind, double x, double y, double width, double height, double widthAdjustment) override;

private:
    QPainterPath* m_target;
    std::vector<ModuleRects::Rect>* m_rectangles;
    ElementSnapshot* m_glyphs = nullptr;
    double m_glyphScale = 0; // the scale of the glyphs kept so far
};

// Ink sizes of text lines in element fonts. Never returns an infinite or NaN value: an empty
// text, a size that is not a positive number, or a target width that is not one measures as
// {0, 0, 0, 1}.
class TextMeasurement final : public BarcodesLib::ITextMeasurement
{
public:
    // Bisects the point size between 1 and 200 (first probe 100.5) down to 0.1 pt and returns the
    // smallest probed size whose ink reaches `width` mm, with the scale that shrinks it onto
    // `width`. When even 200 pt stay narrower, the 200 pt measurement is scaled up onto `width`;
    // a text without ink at 200 pt measures as empty. The answer depends on the arguments alone
    // (an EAN or UPC generator's digit fit on its settings), so each thread keeps the answers it
    // found and bisects each argument set once.
    BarcodesLib::FontProperties fitText(const std::string& text, const std::string& family, const std::string& style,
                                        int underline, double width) const override;
    // The ink at `size` points; fontSize is the size the font system really gives, scale the
    // requested size divided by it.
    BarcodesLib::FontProperties measureText(const std::string& text, const std::string& family,
                                            const std::string& style, int underline, double size) const override;
};

} // namespace app::editor
