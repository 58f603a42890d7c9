/*
 * Compares the rows of QR content, Aztec, Interleaved 2 of 5, postal, Pharmacode and BC412 symbols
 * with stored dumps. The QR payload cases fill a record, hand it to its generator and compare at
 * once. The others sit in a table that pairs a fixture name with a callable, and a loop encodes
 * and compares them row by row. Where rows share a fixture, differently written inputs must lead
 * to the same symbol.
 */
#include "barcodes/generators/AustralianPostGenerator.h"
#include "barcodes/generators/AztecCodeGenerator.h"
#include "barcodes/generators/BC412Generator.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"
#include "barcodes/generators/PharmacodeGenerator.h"
#include "barcodes/generators/QRContentGenerators.h"
#include "barcodes/generators/RM4SCCGenerators.h"
#include "barcodes/generators/USPSGenerators.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BarcodesLib;

namespace {

// Serves the symbologies tested by their text alone: G needs a default constructor, setMainText()
// and make(), and its other options stay at their defaults.
template <class G>
BarcodeData encode(const std::string& text)
{
    G g;
    g.setMainText(text);
    return g.make();
}

// Level and size are set even when automatic setup is on; the aztec-auto row passes 3 and 7 that
// way. Sizes 0 to 3 go with the fixtures compact1 to compact4, one below the number in the name.
BarcodeData aztec(const std::string& text, bool automatic, int level, int size)
{
    AztecCodeGenerator g;
    g.setMainText(text);
    g.setAutomaticSetup(automatic);
    g.setErrorCorrection(level);
    g.setAdjustSize(size);
    return g.make();
}

// Digits are encoded in pairs, so an odd count gets a leading zero: 12345 expects 012345. The
// check digit is added before that: 123456 has the weighted sum 6*3+5+4*3+3+2*3+1 = 45, so 5
// follows, and the seven digits 1234565 become 01234565. Empty text expects 00 with or without the
// check digit.
BarcodeData i25(const std::string& text, bool check)
{
    Interleaved2Of5Generator g;
    g.setAddCheckDigit(check);
    g.setMainText(text);
    return g.make();
}

} // namespace

// The QR content payloads through their records; scripts/make-barcode-dumps.sh gives the zint
// tool the payload text itself.
TEST(GoldenDumps, QRContentPayloadsMatchTheReferenceEncoder)
{
    barcodestest::expectRowsMatchDump("qr-wifi-sample", QRWiFiGenerator().make());

    // Fields not assigned below keep the defaults of their record, so a changed default can alter
    // the payload and break the comparison with the fixture.
    QREPCGenerator epc;
    sEPCParameters transfer;
    transfer.name = "Jane Doe";
    transfer.iban = "DE89370400440532013000";
    transfer.bic = "BIC12345XXX";
    transfer.amount = 12.5;
    transfer.purpose = "GDDS";
    transfer.remittanceText = "Ticket 42";
    // The last line is not empty: the script's command substitution would drop a final line feed.
    transfer.information = "Thanks";
    epc.setEpc(transfer);
    barcodestest::expectRowsMatchDump("qr-epc-sample", epc.make());

    QRVCardGenerator vcard;
    sVCardContent contact;
    contact.prefix = "Dr.";
    contact.firstName = "Ann";
    contact.lastName = "Lee";
    // The comma is deliberate input: it has a meaning of its own in vCard values, so the payload
    // must represent it the way the fixture does.
    contact.organization = "Acme, Inc.";
    vcard.setVCard(contact);
    barcodestest::expectRowsMatchDump("qr-vcard-sample", vcard.make());
}

// Shared fixtures pin down how input is cleaned up. Royal Mail text bBX11 LT1A expects the rows of
// BX11LT1A. PLANET accepts 12345678901 with or without its check digit 4, which raises the digit
// sum 46 to 50. Pharmacode values run from 3 to 131070, so empty text expects the lower end and
// 99999999999 the upper one. The OneCode rows cover 20 digits alone and followed by 5, 9 or 11
// more.
TEST(GoldenDumps, RemainingSymbolsMatchTheReferenceEncoder)
{
    // The i25 rows at the length limit build on these 88 digits. Without a check digit, 99
    // appended to them must change nothing, as both rows use the fixture i25-88. The lambdas
    // capture the string by value and so own their copies.
    const std::string d88(88, '7');
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"aztec-auto", [] { return aztec("Sample Text", true, 3, 7); }},
        {"aztec-ec0-size4", [] { return aztec("Sample Text", false, 0, 4); }},
        {"aztec-ec1-size4", [] { return aztec("Sample Text", false, 1, 4); }},
        {"aztec-ec2-size4", [] { return aztec("Sample Text", false, 2, 4); }},
        {"aztec-ec3-size4", [] { return aztec("Sample Text", false, 3, 4); }},
        {"aztec-compact1", [] { return aztec("123", false, 0, 0); }},
        {"aztec-compact2", [] { return aztec("123", false, 0, 1); }},
        {"aztec-compact3", [] { return aztec("123", false, 0, 2); }},
        {"aztec-compact4", [] { return aztec("123", false, 0, 3); }},
        {"aztec-size35", [] { return aztec("Sample Text", false, 1, 35); }},
        {"i25-123456", [] { return i25("123456", false); }},
        {"i25-01234565", [] { return i25("123456", true); }},
        {"i25-012345", [] { return i25("12345", false); }},
        {"i25-123457", [] { return i25("12345", true); }},
        {"i25-01", [] { return i25("1", false); }},
        {"i25-17", [] { return i25("1", true); }},
        {"i25-0123", [] { return i25("0123", false); }},
        {"i25-001236", [] { return i25("0123", true); }},
        {"i25-00", [] { return i25("", false); }},
        {"i25-00", [] { return i25("", true); }},
        {"i25-88", [d88] { return i25(d88, false); }},
        {"i25-88", [d88] { return i25(d88 + "99", false); }},
        {"i25-90", [d88] { return i25(d88 + "1", true); }},
        {"auspost-sample", [] { return encode<AustralianPostGenerator>("56439111ABA 9"); }},
        {"auspost-8", [] { return encode<AustralianPostGenerator>("12345678"); }},
        {"auspost-13", [] { return encode<AustralianPostGenerator>("12345678AB"); }},
        {"auspost-16", [] { return encode<AustralianPostGenerator>("1234567812345678"); }},
        {"auspost-18", [] { return encode<AustralianPostGenerator>("12345678ABCDEabcde"); }},
        {"auspost-23", [] { return encode<AustralianPostGenerator>("12345678123456781234567"); }},
        {"royalmail-BX11LT1A", [] { return encode<RM4SCCRoyalMailGenerator>("BX11LT1A"); }},
        {"royalmail-BX11LT1A", [] { return encode<RM4SCCRoyalMailGenerator>("bBX11 LT1A"); }},
        {"royalmail-50", [] {
             // Twelve groups of four characters and the final AB make the 50 characters of the
             // fixture's name.
             std::string text;
             for (int i = 0; i < 12; ++i)
                 text += "AB12";
             return encode<RM4SCCRoyalMailGenerator>(text + "AB");
         }},
        {"kix-BX11LT1A", [] { return encode<RM4SCCKlantIndexGenerator>("BX11LT1A"); }},
        {"kix-18", [] { return encode<RM4SCCKlantIndexGenerator>("2500GG30250B123456"); }},
        {"onecode-31", [] { return encode<USPSOneCodeGenerator>("1234567890123456789012345678901"); }},
        {"onecode-20", [] { return encode<USPSOneCodeGenerator>("01234567094987654321"); }},
        {"onecode-25", [] { return encode<USPSOneCodeGenerator>("0123456709498765432101234"); }},
        {"onecode-29", [] { return encode<USPSOneCodeGenerator>("01234567094987654321012345678"); }},
        {"planet-11", [] { return encode<USPSPlanetGenerator>("123456789014"); }},
        {"planet-11", [] { return encode<USPSPlanetGenerator>("12345678901"); }},
        {"planet-13", [] { return encode<USPSPlanetGenerator>("1234567890123"); }},
        {"postnet-5", [] { return encode<USPSPostnetGenerator>("12345"); }},
        {"postnet-9", [] { return encode<USPSPostnetGenerator>("1234567895"); }},
        {"postnet-11", [] { return encode<USPSPostnetGenerator>("123456789014"); }},
        {"pharmacode-3", [] { return encode<PharmacodeGenerator>(""); }},
        {"pharmacode-123456", [] { return encode<PharmacodeGenerator>("123456"); }},
        {"pharmacode-131070", [] { return encode<PharmacodeGenerator>("99999999999"); }},
        {"bc412-12345678", [] { return encode<BC412Generator>("12345678"); }},
        {"bc412-ABC1234", [] { return encode<BC412Generator>("abc1234"); }},
        {"bc412-18", [] { return encode<BC412Generator>("0123456789ABCDEFGHJK"); }},
    };
    // Encoding happens here and not while the table is built, so a row's generator lives only for
    // that row.
    for (const auto& c : cases)
        barcodestest::expectRowsMatchDump(c.fixture, c.encode());
}
