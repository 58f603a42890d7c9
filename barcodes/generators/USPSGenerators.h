#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// The postal barcodes of the United States Postal Service, digits only and without a text line.
// Each repairs its data to a length libzint takes; Validate does not encode. Lengths in mm.

// Intelligent Mail: a 20-digit tracking code (second digit 0 to 4) and a routing code of 0, 5, 9
// or 11 digits; four-state bars 0.43 mm wide with 0.66 mm gaps.
class USPSOneCodeGenerator : public IGenerator, public MainText, public Generator1D, public BarHeight, public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.43;
    static constexpr double sdDefLineHeight = 3.42;
    static constexpr double sdGap = 0.66;

    USPSOneCodeGenerator();
    ~USPSOneCodeGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired digits with "-" between tracking and routing code.
    BarcodeData make() const;
    std::string DoFixData(const std::string& text) const;
};

// PLANET: 11 or 13 digits and a digit-sum check digit; tall and short bars 0.508 mm wide with
// 0.6604 mm gaps.
class USPSPlanetGenerator : public IGenerator, public MainText, public Generator1D, public BarHeight, public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.508;
    static constexpr double sdDefLineHeight = 3.175;
    static constexpr double sdGap = 0.6604;

    USPSPlanetGenerator();
    ~USPSPlanetGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired digits without the check digit, which libzint adds.
    BarcodeData make() const;
    // The digits padded or cut to 11 or 13, then the check digit.
    std::string DoFixData(const std::string& text) const;
};

// POSTNET: 5, 9 or 11 digits and a digit-sum check digit; the PLANET layout.
class USPSPostnetGenerator : public IGenerator, public MainText, public Generator1D, public BarHeight, public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.508;
    static constexpr double sdDefLineHeight = 3.175;
    static constexpr double sdGap = 0.6604;

    USPSPostnetGenerator();
    ~USPSPostnetGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;
    // The digits padded or cut to 5, 9 or 11, then the check digit.
    std::string DoFixData(const std::string& text) const;
};

} // namespace BarcodesLib
