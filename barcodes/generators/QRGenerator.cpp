/*
 * Gives a plain QR Code its starting text and its identifiers, leaving encoding, validation and
 * drawing to BaseQRGenerator.
 */
#include "barcodes/generators/QRGenerator.h"

namespace BarcodesLib {

QRGenerator::QRGenerator()
{
    setMainText("Sample Text");
}

QRGenerator::~QRGenerator() = default;

const char* QRGenerator::uniqueId()
{
    return "qr-code";
}

const char* QRGenerator::uniqueName()
{
    return "QR Code";
}

} // namespace BarcodesLib
