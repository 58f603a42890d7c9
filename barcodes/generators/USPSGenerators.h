#pragma once

#include "barcodes/generators/PostalGenerator.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace BarcodesLib {

// The postal barcodes of the United States Postal Service, digits only and without a text line.
// Each repairs its data to a length libzint takes; Validate does not encode. Lengths in mm.

// Intelligent Mail: a 20-digit tracking code (second digit 0 to 4) and a routing code of 0, 5, 9
// or 11 digits; four-state bars 0.43 mm wide with 0.66 mm gaps.
class USPSOneCodeGenerator : public PostalGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.43;
    static constexpr double sdDefLineHeight = 3.42;
    static constexpr double sdGap = 0.66;

    USPSOneCodeGenerator();
    ~USPSOneCodeGenerator() override;

    int Validate() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired digits with "-" between tracking and routing code.
    BarcodeData make() const override;
    std::string DoFixData(const std::string& text) const override;
};

// PLANET and POSTNET: digits and a digit-sum check digit, as tall and short bars 0.508 mm wide
// with 0.6604 mm gaps; they differ in symbology and data lengths.
class USPSTallShortGenerator : public PostalGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.508;
    static constexpr double sdDefLineHeight = 3.175;
    static constexpr double sdGap = 0.6604;

    ~USPSTallShortGenerator() override;

    // A length without check digit is valid, one with it when the check digit matches.
    int Validate() const override;
    // Encodes the repaired digits without the check digit, which libzint adds.
    BarcodeData make() const override;
    // The digits padded to the next length, or cut to the longest, then the check digit.
    std::string DoFixData(const std::string& text) const override;

protected:
    // `lengths`: the data lengths without check digit, shortest first.
    USPSTallShortGenerator(int symbology, std::initializer_list<size_t> lengths);

private:
    int m_symbology;
    std::vector<size_t> m_lengths;
};

// PLANET: 11 or 13 digits and the check digit.
class USPSPlanetGenerator : public USPSTallShortGenerator
{
public:
    USPSPlanetGenerator();
    ~USPSPlanetGenerator() override;

    static const char* uniqueId();
    static const char* uniqueName();
};

// POSTNET: 5, 9 or 11 digits and the check digit.
class USPSPostnetGenerator : public USPSTallShortGenerator
{
public:
    USPSPostnetGenerator();
    ~USPSPostnetGenerator() override;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
