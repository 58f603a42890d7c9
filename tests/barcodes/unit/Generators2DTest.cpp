/*
 * Creates the QR, Data Matrix, PDF417 and Aztec generators through the factory and probes them by
 * dynamic_cast, so what is tested is the set of option interfaces a caller finds at run time. A
 * second test drives the common two-dimensional settings and checks that a rejected symbol width
 * leaves the last accepted one in force, both in the getter and in the reported size.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/ICols.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator1D.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IMainTextMultiline.h"
#include "barcodes/IQRCodeSpecific.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/generators/DataMatrixGenerator.h"
#include "barcodes/generators/PDF417Generator.h"
#include "barcodes/generators/QRGenerator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace BarcodesLib;

// Each two-dimensional generator offers exactly its own options and comes from the factory as
// its own class.
TEST(Generators2D, OfferTheirOptionsOnly)
{
    const struct {
        const char* id;
        bool qr, errorCorrection, adjustSize, squareSymbol, cols;
    } cases[] = {
        {"qr-code", true, true, true, false, false},
        {"datamatrix", false, false, true, true, false},
        {"pdf-417", false, true, false, false, true},
        {"aztec-code", false, true, true, false, false},
    };
    const GeneratorsFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto g = factory.create(c.id);
        ASSERT_TRUE(g);
        // Both sides are booleans, so a generator of the wrong class fails as well as a missing
        // one; for aztec-code these three comparisons must be false on both sides.
        EXPECT_EQ(dynamic_cast<QRGenerator*>(g.get()) != nullptr, std::string(c.id) == QRGenerator::uniqueId());
        EXPECT_EQ(dynamic_cast<DataMatrixGenerator*>(g.get()) != nullptr,
                  std::string(c.id) == DataMatrixGenerator::uniqueId());
        EXPECT_EQ(dynamic_cast<PDF417Generator*>(g.get()) != nullptr, std::string(c.id) == PDF417Generator::uniqueId());
        EXPECT_NE(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
        EXPECT_NE(dynamic_cast<IMainTextMultiline*>(g.get()), nullptr);
        EXPECT_EQ(dynamic_cast<IQRCodeSpecific*>(g.get()) != nullptr, c.qr);
        EXPECT_EQ(dynamic_cast<IErrorCorrection*>(g.get()) != nullptr, c.errorCorrection);
        EXPECT_EQ(dynamic_cast<IAdjustSize*>(g.get()) != nullptr, c.adjustSize);
        EXPECT_EQ(dynamic_cast<ISquareSymbol*>(g.get()) != nullptr, c.squareSymbol);
        EXPECT_EQ(dynamic_cast<ICols*>(g.get()) != nullptr, c.cols);
        EXPECT_EQ(dynamic_cast<IFix*>(g.get()), nullptr);
        EXPECT_EQ(dynamic_cast<IGenerator1D*>(g.get()), nullptr);
    }
}

// A width that is not finite and positive would make every module NaN, infinite or negative.
TEST(Generators2D, SymbolWidthKeepsItsValueForUnusableWidths)
{
    const GeneratorsFactory factory;
    for (const char* id : {"qr-code", "datamatrix", "pdf-417", "aztec-code"}) {
        SCOPED_TRACE(id);
        const auto g = factory.create(id);
        // A reference cast throws std::bad_cast on a mismatch instead of giving null, so a
        // generator without the interface fails here and not later.
        auto& options = dynamic_cast<IGenerator2D&>(*g);
        options.setSymbolWidth(30);
        // NaN compares false with every number, so a check that only rejects widths less than or
        // equal to zero would let it through. The last entry is the negative normal value nearest
        // to zero.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 0.0, -1.0, -std::numeric_limits<double>::min()}) {
            SCOPED_TRACE(bad);
            options.setSymbolWidth(bad);
            EXPECT_EQ(options.symbolWidth(), 30.0);
            EXPECT_EQ(g->size(nullptr).width, 30.0);
        }
        // The smallest positive normal double must be taken, so the limit lies at zero and no
        // minimum symbol size applies.
        options.setSymbolWidth(std::numeric_limits<double>::min());
        EXPECT_EQ(options.symbolWidth(), std::numeric_limits<double>::min());
        EXPECT_TRUE(options.automaticSetup());
        options.setAutomaticSetup(false);
        EXPECT_FALSE(options.automaticSetup());
    }
}
