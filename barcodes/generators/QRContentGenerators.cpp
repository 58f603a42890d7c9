/*
 * Turns contact, Wi-Fi and credit-transfer records into the text that BaseQRGenerator encodes.
 * Each setter stores the record and then passes the formatted text to setMainText(), so record and
 * payload agree until the main text is set directly. Nothing is read back from the main text into
 * the record. The formatters escape or flatten each free-text value before joining, because the
 * separators they add must stay unescaped.
 */
#include "barcodes/generators/QRContentGenerators.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace BarcodesLib {

namespace {

// The parts with `separator` between each two; with `skipEmpty` empty parts are left out.
std::string joinVCardFields(const std::vector<std::string>& parts, const std::string& separator, bool skipEmpty)
{
    std::string joined;
    // A flag is needed because `joined` can still be empty after an empty first part: "" and "A"
    // joined by ";" must give ";A", or the fields would shift.
    bool first = true;
    for (const std::string& part : parts) {
        if (skipEmpty && part.empty())
            continue;
        if (!first)
            joined += separator;
        joined += part;
        first = false;
    }
    return joined;
}

// Every line break of `text` (CRLF, CR or LF) replaced by `replacement`.
std::string replaceLineBreaks(const std::string& text, const char* replacement)
{
    std::string replaced;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            replaced += c;
            continue;
        }
        // CRLF counts as one break, so its second character is skipped. LF followed by CR is two
        // breaks and gives two replacements.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        replaced += replacement;
    }
    return replaced;
}

// vCard text (RFC 2426): backslash, "," and ";" escaped, every line break written as "\n".
std::string escapeVCardText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';')
            escaped += '\\';
        escaped += c;
    }
    // The breaks are replaced after the escaping; in the other order the backslash of the inserted
    // "\n" would itself be doubled.
    return replaceLineBreaks(escaped, "\\n");
}

std::string vcardAddress(const sVCardAddress& a)
{
    const std::vector<std::string> parts{a.poBox, a.extendedAddress, a.street, a.locality,
                                         a.region, a.postalCode, a.country};
    // An empty result makes the caller leave out the whole ADR property. Without this test an
    // unused address would appear as six bare semicolons.
    if (std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); }))
        return std::string();
    std::vector<std::string> escaped;
    for (const std::string& part : parts)
        escaped.push_back(escapeVCardText(part));
    // Components are told apart by position, so empty ones are kept: a locality "Oslo" alone gives
    // ";;;Oslo;;;".
    return joinVCardFields(escaped, ";", false);
}

// Puts a backslash before each character that has a meaning in the "WIFI:" text, so an SSID such
// as "a;b" stays one field and is written as "a\;b".
std::string escapeWiFiText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A line break inside an EPC field would move the fields after it onto other lines.
std::string epcField(const std::string& text)
{
    return replaceLineBreaks(text, " ");
}

// Characters of UTF-8 text: the bytes that do not continue a sequence.
size_t characterCount(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Continuation bytes have the top bits 10. The two bytes of "é" therefore count as one
        // character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Shared by the formatter and the length check, so an amount that is left out of the payload is
// also one that Validate() refuses. The test is on the unrounded amount: 0.009 is out of range
// although it would round to one cent.
bool amountInRange(double amount)
{
    return std::isfinite(amount) && amount >= 0.01 && amount <= 999999999.99;
}

} // namespace

std::string vcardContentToVCard_V3(const sVCardContent& c)
{
    std::vector<std::string> lines{"BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Velloran Ltd//Codeloom//EN"};
    const std::string first = escapeVCardText(c.firstName);
    const std::string last = escapeVCardText(c.lastName);
    // N is written even for an empty contact, and its five components keep their places. The third
    // is left empty because the record's name parts used here have no value for it: "Ann" "Lee"
    // gives "N:Lee;Ann;;;".
    lines.push_back("N:"
                    + joinVCardFields({last, first, std::string(), escapeVCardText(c.prefix), escapeVCardText(c.suffix)},
                                      ";", false));
    // The parts are already escaped and must not be escaped again. Skipping empty ones avoids a
    // stray blank when only one name is given.
    const std::string fullName = joinVCardFields({first, last}, " ", true);
    if (!fullName.empty())
        lines.push_back("FN:" + fullName);
    // Drops a property without a value, so optional fields leave no empty lines in the card.
    const auto add = [&lines](const char* property, const std::string& value) {
        if (!value.empty())
            lines.push_back(property + value);
    };
    add("ORG:", escapeVCardText(c.organization));
    add("TITLE:", escapeVCardText(c.title));
    add("EMAIL:", escapeVCardText(c.email));
    add("URL:", escapeVCardText(c.url));
    add("TEL;TYPE=WORK,VOICE:", escapeVCardText(c.workPhone));
    add("ADR;TYPE=WORK:", vcardAddress(c.workAddress));
    add("TEL;TYPE=HOME,VOICE:", escapeVCardText(c.homePhone));
    add("ADR;TYPE=HOME:", vcardAddress(c.homeAddress));
    lines.push_back("END:VCARD");
    return joinVCardFields(lines, "\n", false);
}

QRVCardGenerator::QRVCardGenerator() = default;

QRVCardGenerator::~QRVCardGenerator() = default;

const char* QRVCardGenerator::uniqueId()
{
    return "qr-vcard-code";
}

const char* QRVCardGenerator::uniqueName()
{
    return "QR Code with vCard";
}

sVCardContent QRVCardGenerator::vCard() const
{
    return m_content;
}

void QRVCardGenerator::setVCard(const sVCardContent& content)
{
    // Both assignments belong together: vCard() returns the record, while the symbol is made from
    // the main text.
    m_content = content;
    setMainText(vcardContentToVCard_V3(content));
}

QRWiFiGenerator::QRWiFiGenerator()
{
    sWiFiParameters sample;
    sample.ssid = "Network Name";
    sample.password = "dewberry";
    sample.encryption = 2;
    sample.hidden = false;
    // Going through the setter gives the sample record and the first payload the same content.
    setWifi(sample);
}

QRWiFiGenerator::~QRWiFiGenerator() = default;

const char* QRWiFiGenerator::uniqueId()
{
    return "qr-wifi-code";
}

const char* QRWiFiGenerator::uniqueName()
{
    return "Wi-Fi QR Code";
}

std::string QRWiFiGenerator::encryptions() const
{
    // The positions are the values of `encryption`, and formatWiFiParams() depends on this order:
    // 0 None, 1 WEP, 2 WPA, 3 WPA2.
    return "None,WEP,WPA,WPA2";
}

sWiFiParameters QRWiFiGenerator::wifi() const
{
    return m_parameters;
}

void QRWiFiGenerator::setWifi(const sWiFiParameters& parameters)
{
    // The cast turns negative values into large ones, so a single comparison refuses both -1 and
    // 4. A refused call leaves the previous record and payload in place.
    if (static_cast<unsigned>(parameters.encryption) > 3)
        return;
    m_parameters = parameters;
    setMainText(formatWiFiParams(parameters));
}

std::string QRWiFiGenerator::formatWiFiParams(const sWiFiParameters& p)
{
    // Values other than 0, 1 and 3 fall through to WPA. This function can be called without
    // setWifi(), so it may meet values which that method refuses.
    const char* type = p.encryption == 0 ? "nopass" : p.encryption == 1 ? "WEP" : p.encryption == 3 ? "WPA2" : "WPA";
    // An open network carries no password even if the record still holds one; the "P:" field
    // itself stays, now empty.
    const std::string password = p.encryption == 0 ? std::string() : escapeWiFiText(p.password);
    // The last field is closed by one semicolon and the whole text by another. An open, visible
    // network "Cafe" gives "WIFI:S:Cafe;T:nopass;P:;H:false;;".
    return "WIFI:"
           + joinVCardFields({"S:" + escapeWiFiText(p.ssid), std::string("T:") + type, "P:" + password,
                              std::string("H:") + (p.hidden ? "true" : "false")},
                             ";", false)
           + ";;";
}

QREPCGenerator::QREPCGenerator()
{
    sEPCParameters sample;
    sample.amount = 1.0;
    setEpc(sample);
}

QREPCGenerator::~QREPCGenerator() = default;

const char* QREPCGenerator::uniqueId()
{
    return "qr-epc-code";
}

const char* QREPCGenerator::uniqueName()
{
    return "EPC QR Code";
}

sEPCParameters QREPCGenerator::epc() const
{
    return m_parameters;
}

void QREPCGenerator::setEpc(const sEPCParameters& parameters)
{
    m_parameters = parameters;
    setMainText(formatEPCParams(parameters));
}

long long QREPCGenerator::amount2cents(double amount)
{
    // The added half makes up for products that land just under a whole cent: 0.29 * 100 is
    // slightly below 29 and would truncate to 28, but with the half it gives 29.
    const double scaled = amount * 100 + 0.5;
    // NaN has to be caught first, since both limit comparisons are false for it and the cast at
    // the end would be undefined. Infinities are handled by those comparisons.
    if (std::isnan(scaled))
        return 0;
    // 2^63 is exact as a double; everything below it in magnitude converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (scaled >= kLimit)
        return LLONG_MAX;
    if (scaled <= -kLimit)
        return LLONG_MIN;
    return static_cast<long long>(scaled);
}

double QREPCGenerator::cents2amount(long long cents)
{
    return static_cast<double>(cents) / 100.0;
}

std::string QREPCGenerator::formatEPCParams(const sEPCParameters& p)
{
    std::string amount;
    // An amount out of range leaves the string empty. Its line remains, so the fields after it
    // keep their places.
    if (amountInRange(p.amount)) {
        const long long cents = amount2cents(p.amount);
        const long long fraction = cents % 100;
        // Built from integers, so no locale can change the decimal point. The fraction is padded
        // to two digits: 5 cents give "EUR0.05" and 1.0 gives "EUR1.00".
        amount = "EUR" + std::to_string(cents / 100) + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
    }
    // Readers find each field by its line number, so empty fields keep their lines, including
    // those at the end.
    return joinVCardFields({"BCD", "001", "1", "SCT", epcField(p.bic), epcField(p.name), epcField(p.iban), amount,
                            epcField(p.purpose), epcField(p.reference), epcField(p.remittanceText),
                            epcField(p.information)},
                           "\n", false);
}

bool QREPCGenerator::fitsEPCFormat(const sEPCParameters& p)
{
    // The entries refer to the fields of `p` without copying them. Limits are in characters, not
    // bytes.
    const struct { const std::string& field; size_t limit; } limits[] = {
        {p.bic, 11}, {p.name, 70}, {p.iban, 34}, {p.purpose, 4}, {p.reference, 35}, {p.remittanceText, 140},
        {p.information, 70},
    };
    for (const auto& l : limits) {
        // Measured in the form that is written to the payload: a CRLF inside a field counts as the
        // one blank that replaces it.
        if (characterCount(epcField(l.field)) > l.limit)
            return false;
    }
    return amountInRange(p.amount);
}

int QREPCGenerator::Validate() const
{
    // Formatting the record again shows whether the main text still comes from it. After a direct
    // setMainText() with other text the record's limits no longer apply, and only the base check
    // decides.
    if (mainText() == formatEPCParams(m_parameters) && !fitsEPCFormat(m_parameters))
        return ValidationResult::InvalidDataFormat;
    return BaseQRGenerator::Validate();
}

} // namespace BarcodesLib
