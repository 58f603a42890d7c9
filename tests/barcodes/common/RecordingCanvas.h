/*
 * Stores the arguments of each drawText and drawRect call unchanged, so a test can hand the canvas
 * to a generator's draw() and then compare positions, sizes and texts with worked numbers.
 */
#pragma once

#include "barcodes/ICanvas.h"

#include <string>
#include <vector>

namespace barcodestest {

// Keeps every call in order, so tests can assert the exact geometry a generator draws.
class RecordingCanvas : public BarcodesLib::ICanvas
{
public:
    // The field order follows the drawRect parameters, because push_back fills this aggregate by
    // position; swapping two of the doubles would still compile.
    struct Rect
    {
        int kind;
        double x, y, width, height, widthAdjustment;
    };
    struct Text
    {
        std::string text;
        BarcodesLib::Point position;
        BarcodesLib::CanvasFont font;
        int kind;
        int alignment;
        double width;
    };

    void drawText(const std::string& text, const BarcodesLib::Point& position, const BarcodesLib::CanvasFont& font,
                  int kind, int alignment, double width) override
    {
        texts.push_back({text, position, font, kind, alignment, width});
    }
    void drawRect(int kind, double x, double y, double width, double height, double widthAdjustment) override
    {
        rects.push_back({kind, x, y, width, height, widthAdjustment});
    }

    // Bars and texts are kept apart, so the order between a bar and a text is not recorded.
    // Nothing clears the vectors: a second draw appends.
    std::vector<Rect> rects;
    std::vector<Text> texts;
};

} // namespace barcodestest
