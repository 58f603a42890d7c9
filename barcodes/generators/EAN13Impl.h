#pragma once

#include "barcodes/Addon.h"
#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/FontProperties.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IDistanceToAddon.h"
#include "barcodes/IGenerator.h"
#include "barcodes/LightMarginIndicator.h"

#include <string>

namespace BarcodesLib {

// The layout of an EAN-13 symbol with an optional 2- or 5-digit add-on: guard bars 1.65 mm
// longer than the data bars, the lead digit left of the bars, the other twelve digits under the
// two halves (0.33 mm below the data bars), the add-on right of the end guard with its digits
// above its bars, and an optional ">" light-margin mark right of everything. Subclasses say
// which 13 digits and which add-on digits are drawn (eanMainText, eanAddonText) and validate
// them. Main symbol and add-on are encoded apart, each time anew. Lengths in mm, font sizes in
// points.
class EAN13Impl : public IGenerator,
                  public BaseHumanReadableText,
                  public Generator1D,
                  public BarHeight,
                  public LightMarginIndicator,
                  public IDistanceToAddon,
                  public Addon
{
public:
    static constexpr double sdDefLineWidth = 0.33;
    static constexpr double sdDefLineHeight = 22.85;
    static constexpr double sdDefBorderLineHeightDelta = 1.65;
    static constexpr double sdDefTextDelta = 0.33;
    static constexpr double sdDefWidth = 37.29;
    static constexpr double sdDefHeight = 25.93;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    EAN13Impl();
    ~EAN13Impl() override;

    // Encodes only the add-on: the main symbol always spans 95 modules.
    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;

    // The 13 digits to encode and print.
    virtual std::string eanMainText() const = 0;
    // The add-on digits (2 or 5), empty for no add-on.
    virtual std::string eanAddonText() const = 0;

    int distanceToAddon() const override;
    void setDistanceToAddon(int modules) override;

    // Encodes the first 12 digits of eanMainText() (libzint adds the check digit):
    // one row of 95 modules.
    BarcodeData makeMain() const;
    // The guard-bar height: the bar height plus 1.65 mm.
    double borderLineHeight() const;
    // The font of the 13 digits: the sample "56789" fitted into 32 modules while the automatic
    // size is on, else measured at humanReadableTextSize().
    FontProperties mainFontProperties(const ITextMeasurement* measurement) const;
    // The font of the add-on digits: addonTextSize(), or 0.8 times the digits' requested size
    // while the add-on's automatic size is on.
    FontProperties addonFontProperties(const ITextMeasurement* measurement) const;

private:
    double leadMargin() const;

    int m_distanceToAddon = 7;
};

} // namespace BarcodesLib
