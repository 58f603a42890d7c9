#pragma once

#include "barcodes/IGeneratorEPC.h"
#include "barcodes/IGeneratorVCard.h"
#include "barcodes/IGeneratorWiFi.h"
#include "barcodes/generators/BaseQRGenerator.h"

#include <string>

namespace BarcodesLib {

// QR Codes whose payload is built from a record; setting the record replaces the main text,
// while setMainText still replaces the payload alone. Encoding, options and drawing are those of
// BaseQRGenerator.

// The vCard 3.0 text of a contact. Values are escaped as vCard text, so that no value can add a
// property or shift a name or address component.
std::string vcardContentToVCard_V3(const sVCardContent& content);

// A contact as a vCard; starts with an empty record and an empty main text.
class QRVCardGenerator : public BaseQRGenerator, public IGeneratorVCard
{
public:
    QRVCardGenerator();
    ~QRVCardGenerator() override;

    sVCardContent vCard() const override;
    void setVCard(const sVCardContent& content) override;

    static const char* uniqueId();
    static const char* uniqueName();

private:
    sVCardContent m_content;
};

// Wi-Fi credentials as a "WIFI:" text; starts with a sample WPA network.
class QRWiFiGenerator : public BaseQRGenerator, public IGeneratorWiFi
{
public:
    QRWiFiGenerator();
    ~QRWiFiGenerator() override;

    sWiFiParameters wifi() const override;
    void setWifi(const sWiFiParameters& parameters) override;
    std::string encryptions() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    static std::string formatWiFiParams(const sWiFiParameters& parameters);

private:
    sWiFiParameters m_parameters;
};

// A SEPA credit transfer as the EPC text of twelve lines; starts with empty fields and 1.00 EUR.
// A line break inside a field becomes a blank, so no field moves onto another line.
class QREPCGenerator : public BaseQRGenerator, public IGeneratorEPC
{
public:
    QREPCGenerator();
    ~QREPCGenerator() override;

    // While the main text is the payload of the stored record, InvalidDataFormat for a field
    // longer than the EPC format allows or an amount outside 0.01 to 999999999.99 EUR; otherwise
    // that of BaseQRGenerator.
    int Validate() const override;

    sEPCParameters epc() const override;
    void setEpc(const sEPCParameters& parameters) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // An amount outside 0.01 to 999999999.99 EUR (or not finite) gives an empty amount line.
    static std::string formatEPCParams(const sEPCParameters& parameters);
    // amount x 100 + 0.5 truncated towards zero; NaN gives 0 and values beyond the range of
    // long long its limits, so no double outside that range is converted.
    static long long amount2cents(double amount);
    static double cents2amount(long long cents);
    // Whether every field fits its EPC length and the amount its range.
    static bool fitsEPCFormat(const sEPCParameters& parameters);

private:
    sEPCParameters m_parameters;
};

} // namespace BarcodesLib
