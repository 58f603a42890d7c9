/*
 * Decodes QR symbols with structured content, Aztec symbols and Interleaved 2 of 5 symbols to
 * confirm that they carry the intended data. The QR test fills in Wi-Fi, contact and payment
 * details and compares the readers' output with the complete payload, escapes included. The other
 * two tests run tables of settings, comparing Aztec sizes and the digits of repaired or extended 2
 * of 5 data. ZXing has to read each symbol; zbar gives a second opinion on the QR and 2 of 5 ones
 * when it is available.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IGeneratorEPC.h"
#include "barcodes/IGeneratorVCard.h"
#include "barcodes/IGeneratorWiFi.h"
#include "barcodes/IMainText.h"
#include "barcodes/IRatio.h"
#include "barcodes/generators/AztecCodeGenerator.h"
#include "barcodes/generators/BaseQRGenerator.h"

#include "../common/FixedMeasurement.h"
#include "Decoders.h"
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;

namespace {

std::shared_ptr<IGenerator> create(const char* id)
{
    // One factory is built on first use and shared by the tests, while each call asks it for a
    // generator by id. The callers check for null before using the result.
    static const GeneratorsFactory factory;
    return factory.create(id);
}

// A square symbol of `modules` modules across at 4 pixels per module with a quiet zone of 4.
QImage renderSquare(const IGenerator& generator, int modules)
{
    const double module = generator.size(nullptr).width / modules;
    return barcodestest::renderGenerator(generator, FixedMeasurement(), 4 / module, 4 * module);
}

// ZXing must read `text`; zbar too where installed.
void expectQRReadsAs(const IGenerator& generator, const std::string& text)
{
    // An assertion that fails in here ends only this helper, so the caller goes on to its next
    // payload; the trace shows which one failed.
    SCOPED_TRACE(text.substr(0, 24));
    // make() is reached through the common base class, so this works for each of the QR content
    // generators.
    const QImage image = renderSquare(generator, dynamic_cast<const BaseQRGenerator&>(generator).make().width);
    const auto zxing = barcodestest::decodeWithZXing(image, "QRCode");
    ASSERT_TRUE(zxing.has_value()) << "ZXing found no QR Code";
    EXPECT_EQ(*zxing, text);
    bool zbarAvailable = false;
    const auto zbar = barcodestest::decodeWithZbar(image, &zbarAvailable, "qrcode");
    if (zbarAvailable) {
        ASSERT_TRUE(zbar.has_value()) << "zbarimg found no QR Code";
        EXPECT_EQ(*zbar, text);
    }
}

} // namespace

// The readers give back the exact payload, escapes included: no value reaches another line.
TEST(Decode, QRContentSymbolsReadBackAsTheirPayload)
{
    const auto wifi = create("qr-wifi-code");
    ASSERT_TRUE(wifi);
    // Nothing has been set yet, so this reads the default content before the next call replaces
    // it.
    expectQRReadsAs(*wifi, "WIFI:S:Network Name;T:WPA;P:dewberry;H:false;;");
    // The values contain a backslash, semicolon, colon, comma and quotes. Each must come back with
    // a backslash in front, or it would end a field early. Type 3 is written as WPA2.
    dynamic_cast<IGeneratorWiFi&>(*wifi).setWifi({"Caf\\e;1", "p:w,\"d\"", 3, true});
    expectQRReadsAs(*wifi, "WIFI:S:Caf\\\\e\\;1;T:WPA2;P:p\\:w\\,\\\"d\\\";H:true;;");

    const auto vcard = create("qr-vcard-code");
    ASSERT_TRUE(vcard);
    sVCardContent contact;
    // The line feed is written as a backslash and an "n", so the text after it stays part of the
    // name and does not become a phone entry of its own.
    contact.firstName = "Ann\nTEL:+1 666";
    contact.lastName = "Lee";
    contact.workAddress.street = "Main St; 5";
    // Empty address parts keep their semicolons, so the country stays in the seventh position
    // where a reader expects it.
    contact.workAddress.country = "USA";
    dynamic_cast<IGeneratorVCard&>(*vcard).setVCard(contact);
    expectQRReadsAs(*vcard, "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Velloran Ltd//Codeloom//EN\n"
                            "N:Lee;Ann\\nTEL:+1 666;;;\nFN:Ann\\nTEL:+1 666 Lee\n"
                            "ADR;TYPE=WORK:;;Main St\\; 5;;;;USA\nEND:VCARD");

    const auto epc = create("qr-epc-code");
    ASSERT_TRUE(epc);
    sEPCParameters transfer;
    // The payment format has one field per line, so the line break in the name is turned into a
    // single space.
    transfer.name = "Jane\r\nDoe";
    transfer.iban = "DE89370400440532013000";
    transfer.bic = "BIC12345XXX";
    // Written with two decimals and a currency prefix, as EUR12.50. The two empty lines after it
    // hold the places of unused fields, which keeps the remittance text on line eleven.
    transfer.amount = 12.5;
    transfer.remittanceText = "Ticket 42";
    transfer.information = "Thanks";  // zbarimg's output loses a final line feed
    dynamic_cast<IGeneratorEPC&>(*epc).setEpc(transfer);
    EXPECT_EQ(epc->Validate(), ValidationResult::Valid);
    expectQRReadsAs(*epc, "BCD\n001\n1\nSCT\nBIC12345XXX\nJane Doe\nDE89370400440532013000\nEUR12.50\n\n\nTicket 42\nThanks");
}

TEST(Decode, AztecSymbolsReadBackAsTheirData)
{
    // Size 0 to 3 selects the compact symbols of 15, 19, 23 and 27 modules, and 4 to 35 the
    // full-range ones from 19 to 151. Sizes 1 and 4 therefore have the same width but are
    // different symbols. A module count of 0 means that the width is not checked.
    const struct {
        std::string text;
        bool automatic;
        int level, size;
        int modules;
    } cases[] = {
        {"Sample Text", true, 0, 0, 15},
        {"Sample Text", false, 0, 4, 19},
        {"Sample Text", false, 3, 4, 19},
        {"123", false, 0, 0, 15},
        {"123", false, 2, 1, 19},
        {"123", false, 0, 2, 23},
        {"123", false, 0, 3, 27},
        {"Sample Text", false, 1, 35, 151},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", true, 0, 0, 19},
        {std::string(300, 'w') + "|0123456789", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " level " + std::to_string(c.level) + " size " + std::to_string(c.size));
        const auto generator = create("aztec-code");
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        dynamic_cast<IGenerator2D&>(*generator).setAutomaticSetup(c.automatic);
        dynamic_cast<IErrorCorrection&>(*generator).setErrorCorrection(c.level);
        dynamic_cast<IAdjustSize&>(*generator).setAdjustSize(c.size);
        EXPECT_EQ(generator->Validate(), ValidationResult::Valid);
        const BarcodeData data = dynamic_cast<const AztecCodeGenerator&>(*generator).make();
        if (c.modules) {
            EXPECT_EQ(data.width, c.modules);
        }
        const auto zxing = barcodestest::decodeWithZXing(renderSquare(*generator, data.width), "Aztec");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no Aztec symbol";
        EXPECT_EQ(*zxing, c.text);
    }
}

// Whatever validates decodes to the digits encoded, the generated check digit included; data
// that does not validate is drawn repaired. The readers take no symbol under 6 digits.
TEST(Decode, Interleaved2Of5SymbolsReadBackAsTheirDigits)
{
    // 88 digits are the most that are kept: two more are cut off, with an error reported.
    const std::string d88(88, '7');
    // Digits are encoded in pairs, so an odd count gets a leading 0. For 123456 the weights 3 and
    // 1 from the right give 45 and the check digit 5; that makes seven digits, hence 01234565.
    // With 12345 the check digit 7 already makes the count even and no 0 is added, yet the odd
    // input is still reported as too short.
    const struct {
        std::string text;
        bool check;
        int ratio;
        int validation;
        std::string digits;
    } cases[] = {
        {"123456", false, 5, ValidationResult::Valid, "123456"},
        {"123456", true, 5, ValidationResult::Valid, "01234565"},
        {"123456", false, 0, ValidationResult::Valid, "123456"},
        {"123456", false, 16, ValidationResult::Valid, "123456"},
        {"12345", false, 5, ValidationResult::NotEnoughData, "012345"},
        {"12345", true, 5, ValidationResult::NotEnoughData, "123457"},
        {"0123", true, 16, ValidationResult::Valid, "001236"},
        {"12a4567", false, 5, ValidationResult::IncorrectSymbols, "124567"},
        {d88, false, 5, ValidationResult::Valid, d88},
        {d88, true, 0, ValidationResult::Valid, "0" + d88 + "8"},
        {std::string(90, '7'), true, 5, ValidationResult::TooMuchData, "0" + d88 + "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + " (" + std::to_string(c.text.size()) + ") check "
                     + std::to_string(c.check) + " ratio " + std::to_string(c.ratio));
        const auto generator = create("i25");
        ASSERT_TRUE(generator);
        dynamic_cast<ICheckDigit&>(*generator).setAddCheckDigit(c.check);
        dynamic_cast<IRatio&>(*generator).setRatio(c.ratio);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        // At 0.254 mm per module this gives 8 pixels for each module and a quiet zone of 12
        // modules, or 96 pixels.
        const QImage image = barcodestest::renderGenerator(*generator, FixedMeasurement(), 8 / 0.254, 12 * 0.254);
        const auto zxing = barcodestest::decodeWithZXing(image, "ITF");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no ITF symbol";
        EXPECT_EQ(*zxing, c.digits);
        bool zbarAvailable = false;
        const auto zbar = barcodestest::decodeWithZbar(image, &zbarAvailable, "i25");
        if (zbarAvailable) {
            ASSERT_TRUE(zbar.has_value()) << "zbarimg found no I2/5 symbol";
            EXPECT_EQ(*zbar, c.digits);
        }
    }
}
