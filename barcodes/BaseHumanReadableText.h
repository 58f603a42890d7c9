#pragma once

#include "barcodes/IHumanReadableText.h"

#include <string>

namespace BarcodesLib {

// The human-readable text settings: shown, automatic size (8 pt unless the generator sets its
// own default), custom size 4 pt, "Barcode_OCRB" "Regular". Sizes in points, no clamps.
class BaseHumanReadableText : public IHumanReadableText
{
public:
    bool showHumanReadableText() const override;
    void setShowHumanReadableText(bool on) override;
    bool autoHumanReadableTextSize() const override;
    void setAutoHumanReadableTextSize(bool on) override;
    // The default size while the automatic size is on, else the custom one.
    double humanReadableTextSize() const override;
    // Sets the custom size only.
    void setHumanReadableTextSize(double points) override;
    std::string humanReadableTextFontFamily() const override;
    void setHumanReadableTextFontFamily(const std::string& family) override;
    std::string humanReadableTextFontStyle() const override;
    void setHumanReadableTextFontStyle(const std::string& style) override;

    double getDefHumanReadableTextSize() const;
    // Sets both the default and the custom size.
    void setDefHumanReadableTextSize(double points);

private:
    bool m_showHumanReadableText = true;
    bool m_autoHumanReadableTextSize = true;
    double m_defHumanReadableTextSize = 8;
    double m_customHumanReadableTextSize = 4;
    std::string m_humanReadableTextFontFamily = "Barcode_OCRB";
    std::string m_humanReadableTextFontStyle = "Regular";
};

} // namespace BarcodesLib
