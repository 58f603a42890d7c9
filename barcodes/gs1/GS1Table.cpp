/*
 * Turns a compact list of GS1 application identifiers into a sorted lookup table, and checks,
 * repairs and prints values by the format each row carries. The list is grouped by format text, so
 * building it means parsing each format once, expanding the ranges of AIs and sorting the rows.
 * Lookup depends on that sort, because it is a binary search. Checking and repairing both walk a
 * value from left to right with one position that passes from item to item and never moves back.
 * Printing a pattern is the reverse of parsing it, so the two must change together.
 */
#include "barcodes/gs1/GS1Table.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/ValidationResult.h"

#include <algorithm>
#include <cstdlib>

namespace BarcodesLib {
namespace gs1 {

namespace {

// AIs first to last (same number of digits; last null for a single AI) sharing one title.
struct Rows
{
    // The digit count of this string becomes the minimum width of the AIs made from the row, so
    // leading zeros must be written here.
    const char* first;
    const char* last;
    const char* title;
};

// Every AI with one value format, in the notation of patternText().
struct Group
{
    // Parsed once per group and then copied into every row of the group, so a change here changes
    // the format of all its AIs.
    const char* pattern;
    std::vector<Rows> rows;
};

// The AIs and value formats of the GS1 standard that the library accepts.
std::vector<Group> groups()
{
    // The order of groups and rows is free, since the table is sorted after it is built. An AI
    // must appear only once, also counting those inside a range: the sort does not keep equal keys
    // in order, so a lookup could return either of two duplicate rows.
    return {
        {"N18c", {
            {"00", nullptr, "Serial Shipping Container Code (SSCC)"},
            {"8017", nullptr, "Global Service Relation Number, provider (GSRN)"},
            {"8018", nullptr, "Global Service Relation Number, recipient (GSRN)"},
        }},
        {"N14c", {
            {"01", nullptr, "Global Trade Item Number (GTIN)"},
            {"02", nullptr, "GTIN of contained trade items"},
        }},
        {"N13c", {
            {"410", nullptr, "Ship to, deliver to Global Location Number"},
            {"411", nullptr, "Bill to, invoice to Global Location Number"},
            {"412", nullptr, "Purchased from Global Location Number"},
            {"413", nullptr, "Ship for, deliver for, forward to Global Location Number"},
            {"414", nullptr, "Identification of a physical location, Global Location Number"},
            {"415", nullptr, "Global Location Number of the invoicing party"},
            {"416", nullptr, "Global Location Number of the production or service location"},
            {"417", nullptr, "Party Global Location Number"},
        }},
        {"N17c", {{"402", nullptr, "Global Shipment Identification Number (GSIN)"}}},
        {"N14c+X..16", {{"8003", nullptr, "Global Returnable Asset Identifier (GRAI)"}}},
        {"N13c+X..17", {{"253", nullptr, "Global Document Type Identifier (GDTI)"}}},
        {"N13c+N..12", {{"255", nullptr, "Global Coupon Number (GCN)"}}},
        {"N14", {{"8001", nullptr, "Roll products: width, length, core diameter, direction, splices"}}},
        {"N14+N2+N2", {
            {"8006", nullptr, "Identification of an individual trade item piece (ITIP)"},
            {"8026", nullptr, "Identification of pieces of a trade item contained in a logistic unit (ITIP)"},
        }},
        {"N13", {{"7001", nullptr, "NATO Stock Number (NSN)"}}},
        {"N10", {
            {"4324", nullptr, "Not before delivery date and time"},
            {"4325", nullptr, "Not after delivery date and time"},
            {"7003", nullptr, "Expiration date and time"},
        }},
        {"N8+N..4", {{"8008", nullptr, "Date and time of production"}}},
        {"N6", {
            {"11", nullptr, "Production date (YYMMDD)"},
            {"12", nullptr, "Due date (YYMMDD)"},
            {"13", nullptr, "Packaging date (YYMMDD)"},
            {"15", nullptr, "Best before date (YYMMDD)"},
            {"16", nullptr, "Sell by date (YYMMDD)"},
            {"17", nullptr, "Expiration date (YYMMDD)"},
            {"3100", "3105", "Net weight, kilograms (variable measure trade item)"},
            {"3110", "3115", "Length or first dimension, metres (variable measure trade item)"},
            {"3120", "3125", "Width, diameter or second dimension, metres (variable measure trade item)"},
            {"3130", "3135", "Depth, thickness, height or third dimension, metres (variable measure trade item)"},
            {"3140", "3145", "Area, square metres (variable measure trade item)"},
            {"3150", "3155", "Net volume, litres (variable measure trade item)"},
            {"3160", "3165", "Net volume, cubic metres (variable measure trade item)"},
            {"3200", "3205", "Net weight, pounds (variable measure trade item)"},
            {"3210", "3215", "Length or first dimension, inches (variable measure trade item)"},
            {"3220", "3225", "Length or first dimension, feet (variable measure trade item)"},
            {"3230", "3235", "Length or first dimension, yards (variable measure trade item)"},
            {"3240", "3245", "Width, diameter or second dimension, inches (variable measure trade item)"},
            {"3250", "3255", "Width, diameter or second dimension, feet (variable measure trade item)"},
            {"3260", "3265", "Width, diameter or second dimension, yards (variable measure trade item)"},
            {"3270", "3275", "Depth, thickness, height or third dimension, inches (variable measure trade item)"},
            {"3280", "3285", "Depth, thickness, height or third dimension, feet (variable measure trade item)"},
            {"3290", "3295", "Depth, thickness, height or third dimension, yards (variable measure trade item)"},
            {"3300", "3305", "Logistic weight, kilograms"},
            {"3310", "3315", "Length or first dimension, metres"},
            {"3320", "3325", "Width, diameter or second dimension, metres"},
            {"3330", "3335", "Depth, thickness, height or third dimension, metres"},
            {"3340", "3345", "Area, square metres"},
            {"3350", "3355", "Logistic volume, litres"},
            {"3360", "3365", "Logistic volume, cubic metres"},
            {"3370", "3375", "Kilograms per square metre"},
            {"3400", "3405", "Logistic weight, pounds"},
            {"3410", "3415", "Length or first dimension, inches"},
            {"3420", "3425", "Length or first dimension, feet"},
            {"3430", "3435", "Length or first dimension, yards"},
            {"3440", "3445", "Width, diameter or second dimension, inches"},
            {"3450", "3455", "Width, diameter or second dimension, feet"},
            {"3460", "3465", "Width, diameter or second dimension, yards"},
            {"3470", "3475", "Depth, thickness, height or third dimension, inches"},
            {"3480", "3485", "Depth, thickness, height or third dimension, feet"},
            {"3490", "3495", "Depth, thickness, height or third dimension, yards"},
            {"3500", "3505", "Area, square inches (variable measure trade item)"},
            {"3510", "3515", "Area, square feet (variable measure trade item)"},
            {"3520", "3525", "Area, square yards (variable measure trade item)"},
            {"3530", "3535", "Area, square inches"},
            {"3540", "3545", "Area, square feet"},
            {"3550", "3555", "Area, square yards"},
            {"3560", "3565", "Net weight, troy ounces (variable measure trade item)"},
            {"3570", "3575", "Net weight or volume, ounces (variable measure trade item)"},
            {"3600", "3605", "Net volume, quarts (variable measure trade item)"},
            {"3610", "3615", "Net volume, gallons U.S. (variable measure trade item)"},
            {"3620", "3625", "Logistic volume, quarts"},
            {"3630", "3635", "Logistic volume, gallons U.S."},
            {"3640", "3645", "Net volume, cubic inches (variable measure trade item)"},
            {"3650", "3655", "Net volume, cubic feet (variable measure trade item)"},
            {"3660", "3665", "Net volume, cubic yards (variable measure trade item)"},
            {"3670", "3675", "Logistic volume, cubic inches"},
            {"3680", "3685", "Logistic volume, cubic feet"},
            {"3690", "3695", "Logistic volume, cubic yards"},
            {"3950", "3959", "Amount payable per unit of measure, single monetary area (variable measure trade item)"},
            {"4326", nullptr, "Release date"},
            {"7006", nullptr, "First freeze date"},
            {"8005", nullptr, "Price per unit of measure"},
        }},
        {"N6..12", {{"7007", nullptr, "Harvest date"}}},
        {"N4", {
            {"3940", "3943", "Percentage discount of a coupon"},
            {"8111", nullptr, "Loyalty points of a coupon"},
        }},
        {"N3", {
            {"422", nullptr, "Country of origin of a trade item"},
            {"424", nullptr, "Country of processing"},
            {"426", nullptr, "Country covering the full process chain"},
        }},
        {"N2", {{"20", nullptr, "Internal product variant"}}},
        {"N1", {
            {"4321", nullptr, "Dangerous goods flag"},
            {"4322", nullptr, "Authority to leave flag"},
            {"4323", nullptr, "Signature required flag"},
        }},
        {"N..15", {
            {"3900", "3909", "Applicable amount payable or coupon value, local currency"},
            {"3920", "3929", "Applicable amount payable, single monetary area (variable measure trade item)"},
        }},
        {"N3+N..15", {
            {"3910", "3919", "Applicable amount payable with ISO currency code"},
            {"3930", "3939", "Applicable amount payable with ISO currency code (variable measure trade item)"},
        }},
        {"N..12", {{"8011", nullptr, "Component or part identifier serial number (CPID SERIAL)"}}},
        {"N3+N..12", {
            {"423", nullptr, "Country of initial processing"},
            {"425", nullptr, "Country of disassembly"},
        }},
        {"N..10", {{"8019", nullptr, "Service Relation Instance Number (SRIN)"}}},
        {"N..8", {
            {"30", nullptr, "Variable count of items (variable measure trade item)"},
            {"37", nullptr, "Count of trade items or trade item pieces contained in a logistic unit"},
        }},
        {"N..6", {{"242", nullptr, "Made-to-order variation number"}}},
        {"N..4", {{"7004", nullptr, "Active potency"}}},
        {"N3+X..9", {{"421", nullptr, "Ship to, deliver to postal code with ISO country code"}}},
        {"N3+X..27", {{"7030", "7039", "Number of processor with ISO country code"}}},
        {"N1+X3", {{"7040", nullptr, "GS1 UIC with extension 1 and importer index"}}},
        {"Y..30", {{"8010", nullptr, "Component or part identifier (CPID)"}}},
        {"X..90", {{"91", "99", "Company internal information"}}},
        {"X..70", {
            {"4302", nullptr, "Ship-to, deliver-to address line 1"},
            {"4303", nullptr, "Ship-to, deliver-to address line 2"},
            {"4304", nullptr, "Ship-to, deliver-to suburb"},
            {"4305", nullptr, "Ship-to, deliver-to locality"},
            {"4306", nullptr, "Ship-to, deliver-to region"},
            {"4312", nullptr, "Return-to address line 1"},
            {"4313", nullptr, "Return-to address line 2"},
            {"4314", nullptr, "Return-to suburb"},
            {"4315", nullptr, "Return-to locality"},
            {"4316", nullptr, "Return-to region"},
            {"8110", nullptr, "Coupon code identification for use in North America"},
            {"8112", nullptr, "Paperless coupon code identification for use in North America"},
            {"8200", nullptr, "Extended packaging URL"},
        }},
        {"X..50", {{"8009", nullptr, "Optically readable sensor indicator"}}},
        {"X..35", {
            {"4300", nullptr, "Ship-to, deliver-to company name"},
            {"4301", nullptr, "Ship-to, deliver-to contact"},
            {"4310", nullptr, "Return-to company name"},
            {"4311", nullptr, "Return-to contact"},
            {"4320", nullptr, "Service code description"},
        }},
        {"X..34", {{"8007", nullptr, "International Bank Account Number (IBAN)"}}},
        {"X..30", {
            {"240", nullptr, "Additional product identification assigned by the manufacturer"},
            {"241", nullptr, "Customer part number"},
            {"250", nullptr, "Secondary serial number"},
            {"251", nullptr, "Reference to source entity"},
            {"400", nullptr, "Customer's purchase order number"},
            {"401", nullptr, "Global Identification Number for Consignment (GINC)"},
            {"403", nullptr, "Routing code"},
            {"4308", nullptr, "Ship-to, deliver-to telephone number"},
            {"4319", nullptr, "Return-to telephone number"},
            {"7002", nullptr, "UNECE meat carcasses and cuts classification"},
            {"7023", nullptr, "Global Individual Asset Identifier of an assembly"},
            {"8004", nullptr, "Global Individual Asset Identifier (GIAI)"},
            {"8013", nullptr, "Global Model Number (GMN)"},
            {"90", nullptr, "Information mutually agreed between trading partners"},
        }},
        {"X..28", {{"235", nullptr, "Third-party controlled, serialised extension of GTIN (TPX)"}}},
        {"X2+X..28", {{"7230", "7239", "Certification reference"}}},
        {"X..25", {{"8020", nullptr, "Payment slip reference number"}}},
        {"X..20", {
            {"10", nullptr, "Batch or lot number"},
            {"21", nullptr, "Serial number"},
            {"22", nullptr, "Consumer product variant"},
            {"243", nullptr, "Packaging component number"},
            {"254", nullptr, "Global Location Number extension component"},
            {"420", nullptr, "Ship to, deliver to postal code within a single postal authority"},
            {"4318", nullptr, "Return-to postal code"},
            {"7020", nullptr, "Refurbishment lot ID"},
            {"7021", nullptr, "Functional status"},
            {"7022", nullptr, "Revision status"},
            {"710", nullptr, "National Healthcare Reimbursement Number, Germany (PZN)"},
            {"711", nullptr, "National Healthcare Reimbursement Number, France (CIP)"},
            {"712", nullptr, "National Healthcare Reimbursement Number, Spain"},
            {"713", nullptr, "National Healthcare Reimbursement Number, Brazil (DRN)"},
            {"714", nullptr, "National Healthcare Reimbursement Number, Portugal (AIM)"},
            {"7240", nullptr, "Protocol ID"},
            {"8002", nullptr, "Cellular mobile telephone identifier"},
            {"8012", nullptr, "Software version"},
        }},
        {"X..12", {{"7005", nullptr, "Catch area"}}},
        {"X..10", {{"7009", nullptr, "Fishing gear type"}}},
        {"X..3", {
            {"427", nullptr, "Country subdivision of origin"},
            {"7008", nullptr, "Species for fishery purposes"},
        }},
        {"X..2", {{"7010", nullptr, "Production method"}}},
        {"X2", {
            {"4307", nullptr, "Ship-to, deliver-to country code"},
            {"4317", nullptr, "Return-to country code"},
        }},
    };
}

// Moves the caller's pointer past the digits it reads, so parsing continues at the first other
// character. Without a digit it returns 0 and leaves the pointer where it was.
int parseNumber(const char*& p)
{
    int n = 0;
    while (*p >= '0' && *p <= '9')
        n = n * 10 + (*p++ - '0');
    return n;
}

// Reads the notation of patternText(); the table's own strings are well formed.
std::vector<PatternItem> parsePattern(const char* p)
{
    std::vector<PatternItem> pattern;
    // Each pass consumes at least the letter, so the loop ends. "N14c+X..16" takes two passes and
    // gives {0, 14, 14, true} and {2, 0, 16, false}.
    while (*p) {
        PatternItem item{0, 0, 0, false};
        // Every letter other than N and Y selects set 2, so a new kind of item needs its own case
        // here as well as in patternText().
        item.charset = *p == 'N' ? 0 : *p == 'Y' ? 1 : 2;
        ++p;
        // The form without a lower bound, such as "X..16": the minimum keeps its initial 0, which
        // makes the item optional.
        if (p[0] == '.' && p[1] == '.') {
            p += 2;
            item.maxLength = parseNumber(p);
        } else {
            // A single number is a fixed length, so "N6" sets both bounds to 6. For "N6..12" the
            // test below then replaces only the maximum, giving 6 to 12.
            item.minLength = item.maxLength = parseNumber(p);
            if (p[0] == '.' && p[1] == '.') {
                p += 2;
                item.maxLength = parseNumber(p);
            }
        }
        // The mark is looked for only after the length, so "N14c" is read and the "c" could not
        // stand before the number.
        if (*p == 'c') {
            item.checkDigit = true;
            ++p;
        }
        pattern.push_back(item);
        if (*p == '+')
            ++p;
    }
    return pattern;
}

// first, first + 1, ..., last with the width of `first`.
void appendRange(std::vector<Element>& table, const Rows& rows, const std::vector<PatternItem>& pattern)
{
    // The conversion to a number loses the width, so the text is kept to restore it below.
    const std::string first = rows.first;
    // The explicit base 10 matters for AIs with a leading zero, which automatic base detection
    // would read as octal.
    const long from = std::strtol(rows.first, nullptr, 10);
    const long to = rows.last ? std::strtol(rows.last, nullptr, 10) : from;
    // Both ends are included: "3100" to "3105" gives six rows, and a row without `last` runs the
    // loop once.
    for (long n = from; n <= to; ++n) {
        std::string ai = std::to_string(n);
        // Puts back the zeros that to_string() drops: for "00" the number 0 becomes "0", one
        // character short of two, so one "0" is inserted. The min() keeps the unsigned subtraction
        // from wrapping should a number have more digits than `first`.
        ai.insert(0, first.size() - std::min(first.size(), ai.size()), '0');
        table.push_back({ai, rows.title, pattern});
    }
}

std::vector<Element> buildGS1ElementTable()
{
    std::vector<Element> table;
    for (const Group& group : groups()) {
        const std::vector<PatternItem> pattern = parsePattern(group.pattern);
        for (const Rows& rows : group.rows)
            appendRange(table, rows, pattern);
    }
    // Compares text, not numbers: "235" comes after "22" and before "30". element() searches with
    // the same comparison, so changing one without the other would make lookups miss existing
    // rows.
    std::sort(table.begin(), table.end(), [](const Element& a, const Element& b) { return a.ai < b.ai; });
    return table;
}

// The index must already have passed validCharset(), because characterSet() returns null for any
// other. matchPattern() and fixByPattern() both test it before their loops over characters.
bool inSet(int charset, char c)
{
    return contains(characterSet(charset), c);
}

// The bounds match the three entries of the array in characterSet(); a further set needs both
// changed.
bool validCharset(int charset)
{
    return charset >= 0 && charset <= 2;
}

// Maps only ASCII a to z and leaves every other byte alone. Unlike std::toupper it does not depend
// on the locale and accepts negative char values.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

const std::vector<Element>& elements()
{
    // The language runs this initialisation once even when several threads arrive together, and
    // later calls only return the reference. That is why readers need no lock, as long as nothing
    // modifies the vector.
    static const std::vector<Element> table = buildGS1ElementTable();
    return table;
}

const char* characterSet(int charset)
{
    // The position of a string is the charset number stored in a PatternItem, so the order is
    // fixed. Each string must keep "0" in front, because fixByPattern() pads with the first
    // character.
    static const char* const sets[3] = {
        "0123456789",
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#-/",
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"%&'()*+,-./:;<=>?_",
    };
    return validCharset(charset) ? sets[charset] : nullptr;
}

Element element(const std::string& ai)
{
    // An empty key would match no row anyway; leaving here avoids the search and, on a first call,
    // building the table.
    if (ai.empty())
        return {};
    const std::vector<Element>& table = elements();
    // Finds the first row that is not less than the key, which is the wanted row only if the AI
    // exists.
    const auto it = std::lower_bound(table.begin(), table.end(), ai,
                                     [](const Element& row, const std::string& key) { return row.ai < key; });
    // "03" lands on the row "10" and "999" runs past the last row, so both tests are needed. The
    // AI must be given in full: "310" lands on "3100" and is not accepted as a prefix of it.
    if (it == table.end() || it->ai != ai)
        return {};
    return *it;
}

int matchPattern(const std::string& value, const std::vector<PatternItem>& pattern)
{
    const size_t length = value.size();
    size_t p = 0;
    for (const PatternItem& item : pattern) {
        if (!validCharset(item.charset))
            return ValidationResult::InvalidPattern;
        // A negative length counts as 0; cast directly to size_t it would become a huge number.
        const size_t minLength = static_cast<size_t>(std::max(0, item.minLength));
        const size_t maxLength = static_cast<size_t>(std::max(0, item.maxLength));
        // Tested before the characters, so 13 letters against "N14c" report NotEnoughData and not
        // IncorrectSymbols.
        if (p + minLength > length)
            return ValidationResult::NotEnoughData;
        // The item takes all it may, with no later attempt at a shorter split. For "N3+X..9" and a
        // value of 8 characters the first item takes 3 and the second the remaining 5. An item of
        // variable length would starve one after it, so the table puts such items last.
        const size_t e = std::min(length, p + maxLength);
        // Runs before the check digit is computed, so computeCrcGS1() receives only characters of
        // the item's set.
        for (size_t i = p; i < e; ++i) {
            if (!inSet(item.charset, value[i]))
                return ValidationResult::IncorrectSymbols;
        }
        if (item.checkDigit) {
            // An item that may be empty has no check digit to compare.
            if (e == p)
                return ValidationResult::NotEnoughData;
            // The digit is computed from the item alone, without what earlier items took. For
            // "98898765432106" the first 13 digits, weighted 3 and 1 in turn, sum to 144; 6 are
            // missing to 150, which matches the last digit.
            if (value[e - 1] != computeCrcGS1(value.substr(p, e - p - 1)))
                return ValidationResult::InvalidCheckDigit;
        }
        p = e;
    }
    // Reached only when every item fits, so an overlong value with a wrong character or check
    // digit reports that error instead. With an empty pattern, such as that of an unknown AI, only
    // an empty value is valid.
    return p == length ? ValidationResult::Valid : ValidationResult::TooMuchData;
}

std::string fixByPattern(const std::string& value, const std::vector<PatternItem>& pattern)
{
    std::string result;
    // Shared by all items: each one continues where the previous stopped reading.
    size_t i = 0;
    for (const PatternItem& item : pattern) {
        // Gives back the whole input, discarding what earlier items have already produced.
        if (!validCharset(item.charset))
            return value;
        const size_t maxLength = static_cast<size_t>(std::max(0, item.maxLength));
        std::string field;
        // Stops as soon as the field is full, leaving the rest to the next item. Dropped
        // characters are passed over without counting, so "12-34" gives "1234" to a digits item
        // with room for four.
        for (; i < value.size() && field.size() < maxLength; ++i) {
            const char c = value[i];
            // The character is tried as it stands first, so set 2 keeps its lower-case letters;
            // only set 1 turns "ab" into "AB".
            if (inSet(item.charset, c))
                field += c;
            else if (inSet(item.charset, upper(c)))
                field += upper(c);
        }
        // Leaves one place for the check digit, so "N14c" pads to 13. The result is signed because
        // a minimum of 0 with a check digit gives -1, which the comparison below must treat as no
        // padding.
        const int padTo = item.minLength - (item.checkDigit ? 1 : 0);
        if (static_cast<int>(field.size()) < padTo)
            field.insert(0, static_cast<size_t>(padTo) - field.size(), characterSet(item.charset)[0]);
        // A field below its maximum is taken to lack the check digit: "123" for "N14c" is padded
        // to "0000000000123", whose weighted sum 14 gives 6, so the result is "00000000001236". A
        // full field loses its last character first, and a correct digit simply comes back. The
        // empty test protects pop_back() when the maximum is 0.
        if (item.checkDigit) {
            if (!field.empty() && field.size() == maxLength)
                field.pop_back();
            field += computeCrcGS1(field);
        }
        result += field;
    }
    // The loop adds nothing for an empty pattern, so without this test the value of an unknown AI
    // would be erased.
    return pattern.empty() ? value : result;
}

std::string patternText(const std::vector<PatternItem>& pattern)
{
    std::string text;
    for (const PatternItem& item : pattern) {
        if (!text.empty())
            text += '+';
        // An invalid charset prints as "?" so that the text can still be made; parsePattern()
        // would read that mark as set 2.
        text += item.charset == 0 ? 'N' : item.charset == 1 ? 'Y' : item.charset == 2 ? 'X' : '?';
        // Equal bounds print as one number, "N14". Otherwise a minimum of 0 is left out, so 0 to
        // 16 prints as "..16" and 6 to 12 as "6..12", the forms parsePattern() reads.
        if (item.minLength == item.maxLength) {
            text += std::to_string(item.minLength);
        } else {
            if (item.minLength != 0)
                text += std::to_string(item.minLength);
            text += ".." + std::to_string(item.maxLength);
        }
        if (item.checkDigit)
            text += 'c';
    }
    return text;
}

} // namespace gs1
} // namespace BarcodesLib
