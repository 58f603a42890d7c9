/*
 * Defines one sample entry for each of nine symbologies and lays the nine barcodes out on one
 * page. The constructor walks the table for symbology and column, then sets the data rows. Values
 * in the rows and texts in the table have to be changed together, because the n-th text of an
 * entry is what a decoder reads from the n-th row.
 */
#include "SymbolSamples.h"

#include "app/model/PageTemplate.h"

namespace symbolsamples {

using app::model::BarcodeElement;

// The decoders also return Codabar's start and stop letter, so 40156 is read as D40156D.
const Symbol kSymbols[9] = {
    {BarcodeElement::Codabar, "codabar", "Codabar", {}, "codabar", false, {"40156", "9876543210"}, {"D40156D", "D9876543210D"}},
    {BarcodeElement::Code128, "code128", "Code128", {}, "code128", true, {"TCK-0001-AB", "TCK-0002-XYZ42"}, {"TCK-0001-AB", "TCK-0002-XYZ42"}},
    {BarcodeElement::Code39, "code39", "Code39", {}, "code39", false, {"TICKET 39", "PASS-77"}, {"TICKET 39", "PASS-77"}},
    {BarcodeElement::Code93, "code93", "Code93", {}, "code93", true, {"TICKET 93", "ROW TWO"}, {"TICKET 93", "ROW TWO"}},
    {BarcodeElement::DataMatrix, "text", "DataMatrix", {}, nullptr, false,
     {"https://example.org/t/0001", "Row two, PDF and matrix"}, {}},
    {BarcodeElement::ITF14, "itf", "ITF", {}, "i25", true, {"15400141288763", "10012345000017"}, {"15400141288763", "10012345000017"}},
    {BarcodeElement::PDF417, "text", "PDF417", {}, nullptr, false, {"https://example.org/t/0001", "Row two, PDF and matrix"}, {}},
    {BarcodeElement::QRCode, "text", "QRCode", {}, "qrcode", true, {"https://example.org/t/0001", "Row two, PDF and matrix"},
     {"https://example.org/t/0001", "Row two, PDF and matrix"}},
    {BarcodeElement::EAN13, "ean", "EAN13", {true, false}, "ean13", true, {"4006381333931 12", "5901234123457 54321"},
     {"4006381333931", "5901234123457"}},
};

NineSymbols::NineSymbols()
    : PageFixture(kWidth, kHeight)
{
    // Starting at 70 and stepping by 120, the ninth symbol lands at 70 + 8 * 120 = 1030, inside
    // the height of 1100.
    double y = 70;
    for (const Symbol& s : kSymbols) {
        auto element = barcode(s.symbology);
        element->setColumn(QLatin1String(s.column));
        evaltest::setPosition(*element, kWidth / 2, y);
        page->append(element);
        y += 120;
    }
    // The first row names the columns. Seven columns serve nine symbols, as DataMatrix, PDF417 and
    // QRCode share "text".
    setRows({{"codabar", "code128", "code39", "code93", "text", "itf", "ean"},
             {"40156", "TCK-0001-AB", "TICKET 39", "TICKET 93", "https://example.org/t/0001", "15400141288763",
              "4006381333931;12"},
             {"9876543210", "TCK-0002-XYZ42", "PASS-77", "ROW TWO", "Row two, PDF and matrix", "10012345000017",
              "5901234123457;54321"}});
}

} // namespace symbolsamples
