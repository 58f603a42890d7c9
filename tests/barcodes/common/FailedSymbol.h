#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/IGenerator.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

namespace barcodestest {

// A two-dimensional generator whose encode failed: no rows, nothing drawn, and the fixed
// 10 x 10 mm size.
inline void expectNothingDrawn(const BarcodesLib::IGenerator& generator, const BarcodesLib::BarcodeData& data)
{
    EXPECT_TRUE(data.lines.empty());
    RecordingCanvas canvas;
    generator.draw(&canvas, nullptr, {0, 0});
    EXPECT_TRUE(canvas.rects.empty());
    EXPECT_TRUE(canvas.texts.empty());
    const BarcodesLib::Size size = generator.size(nullptr);
    EXPECT_EQ(size.width, 10.0);
    EXPECT_EQ(size.height, 10.0);
}

} // namespace barcodestest
