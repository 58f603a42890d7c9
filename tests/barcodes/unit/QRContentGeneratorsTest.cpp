/*
 * Checks the texts that three QR generators build from structured input: a contact as a vCard,
 * network credentials as a WIFI: string and a credit transfer as a twelve-line EPC payload. Each
 * table case goes through the formatting function directly and then through the generator's
 * setter, and mainText() has to return the same text. Validate() judges the text or, after a
 * transfer was set, the transfer's fields. Separators, line breaks and over-long values fill the
 * tables because a value that spills into the next field changes what a scanner reads.
 */
#include "barcodes/IFix.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/QRContentGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace BarcodesLib;

namespace {

const char* const kHead = "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Velloran Ltd//Codeloom//EN\n";

// A transfer that passes the checks. The cases below alter one field of a fresh copy, so a refusal
// can be traced to that field. Reference and information are not set, which is why their lines are
// empty in the expected texts.
sEPCParameters transfer()
{
    sEPCParameters p;
    p.name = "Jane Doe";
    p.iban = "DE89370400440532013000";
    p.bic = "BIC12345XXX";
    p.amount = 12.5;
    p.purpose = "GDDS";
    p.remittanceText = "Ticket 42";
    return p;
}

} // namespace

TEST(QRContentGenerators, StartWithTheirSamplePayloads)
{
    QRVCardGenerator vcard;
    EXPECT_EQ(vcard.mainText(), "");
    EXPECT_EQ(vcard.Validate(), ValidationResult::NotEnoughData);
    EXPECT_STREQ(QRVCardGenerator::uniqueId(), "qr-vcard-code");
    EXPECT_STREQ(QRVCardGenerator::uniqueName(), "QR Code with vCard");

    QRWiFiGenerator wifi;
    EXPECT_EQ(wifi.mainText(), "WIFI:S:Network Name;T:WPA;P:dewberry;H:false;;");
    // The number is an index into the list from encryptions(): 2 is WPA. Index 0, None in the
    // list, is written to the text as nopass.
    EXPECT_EQ(wifi.wifi().encryption, 2);
    EXPECT_EQ(wifi.encryptions(), "None,WEP,WPA,WPA2");
    EXPECT_EQ(wifi.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(QRWiFiGenerator::uniqueId(), "qr-wifi-code");
    EXPECT_STREQ(QRWiFiGenerator::uniqueName(), "Wi-Fi QR Code");

    QREPCGenerator epc;
    // Eleven line breaks make twelve lines although only the amount is filled in. Validate()
    // accepts this, so an empty name or IBAN is no reason for refusal.
    EXPECT_EQ(epc.mainText(), "BCD\n001\n1\nSCT\n\n\n\nEUR1.00\n\n\n\n");
    EXPECT_EQ(epc.epc().amount, 1.0);
    EXPECT_EQ(epc.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(QREPCGenerator::uniqueId(), "qr-epc-code");
    EXPECT_STREQ(QREPCGenerator::uniqueName(), "EPC QR Code");

    for (BaseQRGenerator* g : std::initializer_list<BaseQRGenerator*>{&vcard, &wifi, &epc}) {
        EXPECT_EQ(g->symbolWidth(), 42.0);
        EXPECT_TRUE(g->automaticSetup());
        EXPECT_EQ(dynamic_cast<IFix*>(static_cast<IGenerator*>(g)), nullptr);
    }
}

// N always keeps its four semicolons, so missing values leave gaps instead of shifting the others.
// FN joins first and last name without the prefix and is left out when both are empty: prefix Dr.
// with Ann Lee gives N:Lee;Ann;;Dr.; but FN:Ann Lee. The other properties appear only when they
// have a value.
TEST(QRVCardGenerator, WritesTheContactAsVCardText)
{
    sVCardContent onlyFirst;
    onlyFirst.firstName = "Ann";
    sVCardContent names = onlyFirst;
    names.lastName = "Lee";
    sVCardContent work = names;
    work.prefix = "Dr.";
    work.organization = "Acme";
    work.title = "CTO";
    work.email = "ann@example.com";
    work.url = "https://example.com";
    work.workPhone = "+1 555 0100";
    work.workAddress.street = "1 Main St";
    work.workAddress.locality = "Springfield";
    work.workAddress.country = "USA";
    work.homePhone = "+1 555 0199";
    // Semicolon, comma and backslash get a leading backslash, while LF, CR and CR LF each become a
    // backslash and the letter n. The first name keeps its colon: without a real line break before
    // it, TEL: cannot start a property of its own.
    sVCardContent injected;
    injected.firstName = "Ann\nTEL:+1 666";
    injected.lastName = "Lee;Mallory";
    injected.organization = "Acme, Inc.\\";
    injected.homeAddress.street = "Main St; 5";
    injected.homeAddress.locality = "A\r\nB\rC";

    const struct { const char* name; sVCardContent content; std::string text; } cases[] = {
        {"empty", sVCardContent(), std::string(kHead) + "N:;;;;\nEND:VCARD"},
        {"first name", onlyFirst, std::string(kHead) + "N:;Ann;;;\nFN:Ann\nEND:VCARD"},
        {"names", names, std::string(kHead) + "N:Lee;Ann;;;\nFN:Ann Lee\nEND:VCARD"},
        {"work", work,
         std::string(kHead)
             + "N:Lee;Ann;;Dr.;\nFN:Ann Lee\nORG:Acme\nTITLE:CTO\nEMAIL:ann@example.com\nURL:https://example.com\n"
               "TEL;TYPE=WORK,VOICE:+1 555 0100\nADR;TYPE=WORK:;;1 Main St;Springfield;;;USA\n"
               "TEL;TYPE=HOME,VOICE:+1 555 0199\nEND:VCARD"},
        // No value adds a property or moves into another component.
        {"injection", injected,
         std::string(kHead)
             + "N:Lee\\;Mallory;Ann\\nTEL:+1 666;;;\nFN:Ann\\nTEL:+1 666 Lee\\;Mallory\nORG:Acme\\, Inc.\\\\\n"
               "ADR;TYPE=HOME:;;Main St\\; 5;A\\nB\\nC;;;\nEND:VCARD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vcardContentToVCard_V3(c.content), c.text);
        QRVCardGenerator g;
        g.setVCard(c.content);
        EXPECT_EQ(g.mainText(), c.text);
        EXPECT_EQ(g.vCard().firstName, c.content.firstName);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    }
    // setMainText() replaces only the text. The contact set before stays readable through vCard(),
    // so the two may differ afterwards.
    QRVCardGenerator g;
    g.setVCard(names);
    g.setMainText("free text");
    EXPECT_EQ(g.vCard().lastName, "Lee");
    EXPECT_EQ(g.mainText(), "free text");
}

TEST(QRWiFiGenerator, WritesEscapedCredentialsAndIgnoresUnknownEncryptions)
{
    // Semicolon, colon, comma, double quote and backslash are escaped because a bare separator
    // would end a field early: a reader would take My;Net for a network called My. The P: field
    // stays even when there is no password.
    const struct { sWiFiParameters p; std::string text; } cases[] = {
        {{"My;Net", "secret", 0, false}, "WIFI:S:My\\;Net;T:nopass;P:;H:false;;"},
        {{"Cafe", "a:b,c\"d\\", 1, true}, "WIFI:S:Cafe;T:WEP;P:a\\:b\\,c\\\"d\\\\;H:true;;"},
        {{"Home", "pw", 3, false}, "WIFI:S:Home;T:WPA2;P:pw;H:false;;"},
        {{"", "", 2, false}, "WIFI:S:;T:WPA;P:;H:false;;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QRWiFiGenerator::formatWiFiParams(c.p), c.text);
        QRWiFiGenerator g;
        g.setWifi(c.p);
        EXPECT_EQ(g.mainText(), c.text);
        EXPECT_EQ(g.wifi().ssid, c.p.ssid);
    }
    // Valid indexes run from 0 to 3, so 4 is the first past the end. setWifi() then drops the
    // whole set of parameters, not just the encryption, and network name and text stay as they
    // were.
    for (int encryption : {4, -1, 1000}) {
        SCOPED_TRACE(encryption);
        QRWiFiGenerator g;
        const std::string before = g.mainText();
        g.setWifi({"Other", "x", encryption, true});
        EXPECT_EQ(g.mainText(), before);
        EXPECT_EQ(g.wifi().ssid, "Network Name");
    }
    // An unknown type still formats as WPA.
    EXPECT_EQ(QRWiFiGenerator::formatWiFiParams({"N", "p", 7, false}), "WIFI:S:N;T:WPA;P:p;H:false;;");
}

TEST(QREPCGenerator, ConvertsAmountsAndCents)
{
    // The results fit multiplying by 100, adding 0.5 and cutting towards zero: 12.345 gives 1234.5
    // + 0.5 = 1235, 0.07 gives 7.5 and so 7, and -1 gives -99.5 and so -99.
    EXPECT_EQ(QREPCGenerator::amount2cents(12.345), 1235);
    EXPECT_EQ(QREPCGenerator::cents2amount(1235), 12.35);
    EXPECT_EQ(QREPCGenerator::amount2cents(0.07), 7);
    EXPECT_EQ(QREPCGenerator::amount2cents(-1), -99);
    // No double outside the range of long long is converted.
    EXPECT_EQ(QREPCGenerator::amount2cents(std::numeric_limits<double>::quiet_NaN()), 0);
    // Converting a double that does not fit the integer type is undefined behaviour in C++, so
    // these values end at the nearest limit instead.
    EXPECT_EQ(QREPCGenerator::amount2cents(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(QREPCGenerator::amount2cents(-std::numeric_limits<double>::infinity()),
              std::numeric_limits<long long>::min());
}

TEST(QREPCGenerator, WritesTwelveLinesAndRefusesWhatTheFormatDoesNotTake)
{
    // The head ends after the BIC line and the tail starts with the break that closes the amount
    // line. With the breaks after name and IBAN this makes 5 + 2 + 4 = 11. A refused amount leaves
    // its line empty, but the line itself stays.
    const std::string head = "BCD\n001\n1\nSCT\nBIC12345XXX\n";
    const std::string tail = "\nGDDS\n\nTicket 42\n";
    const auto with = [](void (*change)(sEPCParameters&)) {
        sEPCParameters p = transfer();
        change(p);
        return p;
    };
    // Amounts are accepted from 0.01 to 999999999.99. The value 0.005 is refused, not rounded up
    // to EUR0.01. NaN compares false with both limits, so a test for "too small or too large"
    // alone would let it pass.
    const struct {
        const char* name;
        sEPCParameters p;
        std::string text;
        int result;
    } cases[] = {
        {"transfer", transfer(), head + "Jane Doe\nDE89370400440532013000\nEUR12.50" + tail, ValidationResult::Valid},
        {"1.05", with([](sEPCParameters& p) { p.amount = 1.05; }),
         head + "Jane Doe\nDE89370400440532013000\nEUR1.05" + tail, ValidationResult::Valid},
        {"0.01", with([](sEPCParameters& p) { p.amount = 0.01; }),
         head + "Jane Doe\nDE89370400440532013000\nEUR0.01" + tail, ValidationResult::Valid},
        {"maximum", with([](sEPCParameters& p) { p.amount = 999999999.99; }),
         head + "Jane Doe\nDE89370400440532013000\nEUR999999999.99" + tail, ValidationResult::Valid},
        // A line break never moves a field onto the next line.
        {"line break in the name", with([](sEPCParameters& p) { p.name = "Jane\r\nDoe\nX"; }),
         head + "Jane Doe X\nDE89370400440532013000\nEUR12.50" + tail, ValidationResult::Valid},
        {"amount -1", with([](sEPCParameters& p) { p.amount = -1; }),
         head + "Jane Doe\nDE89370400440532013000\n" + tail, ValidationResult::InvalidDataFormat},
        {"amount 0.005", with([](sEPCParameters& p) { p.amount = 0.005; }),
         head + "Jane Doe\nDE89370400440532013000\n" + tail, ValidationResult::InvalidDataFormat},
        {"amount NaN", with([](sEPCParameters& p) { p.amount = std::nan(""); }),
         head + "Jane Doe\nDE89370400440532013000\n" + tail, ValidationResult::InvalidDataFormat},
        {"amount 1e12", with([](sEPCParameters& p) { p.amount = 1e12; }),
         head + "Jane Doe\nDE89370400440532013000\n" + tail, ValidationResult::InvalidDataFormat},
        {"name of 70", with([](sEPCParameters& p) { p.name = std::string(70, 'n'); }),
         head + std::string(70, 'n') + "\nDE89370400440532013000\nEUR12.50" + tail, ValidationResult::Valid},
        // Lengths count characters, not bytes.
        {"name of 70 umlauts", with([](sEPCParameters& p) {
             // The two bytes are one character in UTF-8, so this name has 140 bytes but 70
             // characters. A limit on bytes would refuse it.
             p.name.clear();
             for (int i = 0; i < 70; ++i)
                 p.name += "\xC3\xBC";
         }),
         "", ValidationResult::Valid},
        {"name of 71", with([](sEPCParameters& p) { p.name = std::string(71, 'n'); }), "",
         ValidationResult::InvalidDataFormat},
        {"BIC of 12", with([](sEPCParameters& p) { p.bic = std::string(12, 'B'); }), "",
         ValidationResult::InvalidDataFormat},
        {"IBAN of 35", with([](sEPCParameters& p) { p.iban = std::string(35, '1'); }), "",
         ValidationResult::InvalidDataFormat},
        {"purpose of 5", with([](sEPCParameters& p) { p.purpose = "GDDSX"; }), "", ValidationResult::InvalidDataFormat},
        {"reference of 36", with([](sEPCParameters& p) { p.reference = std::string(36, 'R'); }), "",
         ValidationResult::InvalidDataFormat},
        {"text of 140", with([](sEPCParameters& p) { p.remittanceText = std::string(140, 't'); }), "",
         ValidationResult::Valid},
        {"text of 141", with([](sEPCParameters& p) { p.remittanceText = std::string(141, 't'); }), "",
         ValidationResult::InvalidDataFormat},
        {"information of 71", with([](sEPCParameters& p) { p.information = std::string(71, 'i'); }), "",
         ValidationResult::InvalidDataFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = QREPCGenerator::formatEPCParams(c.p);
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
        EXPECT_EQ(QREPCGenerator::fitsEPCFormat(c.p), c.result == ValidationResult::Valid);
        QREPCGenerator g;
        // Unlike setWifi(), setEpc() also takes over parameters that are refused: the text is
        // written all the same, and only Validate() reports the problem.
        g.setEpc(c.p);
        EXPECT_EQ(g.mainText(), text);
        EXPECT_EQ(g.Validate(), c.result);
        // Free text set afterwards is judged as plain QR data.
        g.setMainText("free text");
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    }
}
