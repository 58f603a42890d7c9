#pragma once

#include "barcodes/generators/BaseQRGenerator.h"

namespace BarcodesLib {

// QR Code of free text; starts with "Sample Text".
class QRGenerator : public BaseQRGenerator
{
public:
    QRGenerator();
    ~QRGenerator() override;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
