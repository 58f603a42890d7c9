#pragma once

#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IGenerator.h"

#include "../common/FixedMeasurement.h"
#include "Decoders.h"
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace barcodestest {

// How one linear symbology is rendered and read: 8 pixels per narrowest element and a quiet zone
// of 12 of them; ZXing's and zbar's names for it (null where zbar cannot read the symbol).
struct Reading
{
    const char* id;
    double module;
    const char* zxingFormat;
    const char* zbarSymbologies;
    ZXingHints hints = {};
};

// Draws `generator` and reads it with both decoders; each must give its expected text (zbar only
// where installed).
inline void expectReadsAs(const BarcodesLib::IGenerator& generator, const Reading& reading,
                          const std::string& zxingText, const std::string& zbarText)
{
    const FixedMeasurement m;
    const QImage image = renderGenerator(generator, m, 8 / reading.module, 12 * reading.module);
    const auto zxing = decodeWithZXing(image, reading.zxingFormat, reading.hints);
    ASSERT_TRUE(zxing.has_value()) << "ZXing found no " << reading.zxingFormat << " symbol";
    EXPECT_EQ(*zxing, zxingText);

    if (!reading.zbarSymbologies)
        return;
    bool zbarAvailable = false;
    const auto zbar = decodeWithZbar(image, &zbarAvailable, reading.zbarSymbologies);
    if (zbarAvailable) {
        ASSERT_TRUE(zbar.has_value()) << "zbarimg found no " << reading.zbarSymbologies << " symbol";
        EXPECT_EQ(*zbar, zbarText);
    }
}

// The same for a main symbol with an optional add-on: ZXing (with its add-on hint) reads
// "main add-on", zbar reports the add-on as a symbol of its own, listed first.
inline void expectReadsWithAddon(const BarcodesLib::IGenerator& generator, const Reading& reading,
                                 const std::string& main, const std::string& addon)
{
    if (addon.empty())
        expectReadsAs(generator, reading, main, main);
    else
        expectReadsAs(generator, reading, main + " " + addon, addon + "\n" + main);
}

// A new generator from the library's factory; null for an unknown id.
inline std::shared_ptr<BarcodesLib::IGenerator> create(const char* id)
{
    static const BarcodesLib::GeneratorsFactory factory;
    return factory.create(id);
}

} // namespace barcodestest
