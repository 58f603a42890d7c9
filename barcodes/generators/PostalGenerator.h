#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// What the postal barcodes share: bars of one width with gaps of another, no text line, and data
// that is drawn repaired. libzint gives bars in the even columns and gaps in the odd ones, so b
// bars are 2b - 1 modules wide. Lengths in mm.
class PostalGenerator : public IGenerator, public MainText, public Generator1D, public BarHeight, public IFix
{
public:
    // How a bar is split into rows: four-state bars are an ascender, a tracker and a descender,
    // tall-and-short bars a tall part over the short bar.
    enum class Rows
    {
        FourState,
        TallShort
    };

    ~PostalGenerator() override;

    // b x lineWidth() + (b - 1) x gap wide, lineHeight() high; 30 bar widths wide when the encode
    // failed, so an empty symbol still has a place on the page.
    Size size(const ITextMeasurement* measurement) const override;
    // Every row from `position`; nothing when the encode failed.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    std::string fixedMainText() const override;
    void Fix() override;

    virtual BarcodeData make() const = 0;
    virtual std::string DoFixData(const std::string& text) const = 0;

protected:
    // `mark` is the tracker's (four-state) or the short bar's (tall-and-short) height when the
    // bars are `lineHeight` high; at other heights it keeps its share.
    PostalGenerator(double lineWidth, double lineHeight, double gap, Rows rows, double mark,
                    const std::string& sample);

private:
    std::vector<double> rowHeights() const;

    double m_gap;
    Rows m_rows;
    double m_mark;
    double m_nominalHeight;
};

} // namespace BarcodesLib
