#pragma once

#include "barcodes/IAddon.h"

#include <string>

namespace BarcodesLib {

// Text settings of an EAN/UPC add-on: 7 pt automatic size, "Barcode_OCRB" "Regular", not
// justified. Plain accessors, no clamps.
class Addon : public IAddon
{
public:
    bool addonJustify() const override;
    void setAddonJustify(bool on) override;
    bool addonAutoTextSize() const override;
    void setAddonAutoTextSize(bool on) override;
    double addonTextSize() const override;
    void setAddonTextSize(double points) override;
    std::string addonFontFamily() const override;
    void setAddonFontFamily(const std::string& family) override;
    std::string addonFontStyle() const override;
    void setAddonFontStyle(const std::string& style) override;

private:
    double m_addonTextSize = 7;
    bool m_addonAutoTextSize = true;
    bool m_addonJustify = false;
    std::string m_addonFontFamily = "Barcode_OCRB";
    std::string m_addonFontStyle = "Regular";
};

} // namespace BarcodesLib
