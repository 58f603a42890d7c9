// Every generator the factory lists, with arbitrary data and options: Validate, Fix, size and
// draw must return normally, the repaired data must not be rejected for what Fix repairs, and
// everything drawn must be finite and lie inside the reported size.
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAddon.h"
#include "barcodes/IAddonText.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IBarHeight.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/ICols.h"
#include "barcodes/IDataBarExpandedStacked.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IFix.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGS1Data.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IGenerator1D.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IGeneratorEPC.h"
#include "barcodes/IGeneratorVCard.h"
#include "barcodes/IGeneratorWiFi.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/IMainText.h"
#include "barcodes/INumberSystem.h"
#include "barcodes/IPropertiesISBN.h"
#include "barcodes/IQRCodeSpecific.h"
#include "barcodes/IRatio.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/IStartStopCharacters.h"
#include "barcodes/ITextMeasurement.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace BarcodesLib;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "BarcodeGeneratorFuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

// Round numbers: a byte is size/10 mm wide, a line size/4 mm high; the font answers with half the
// requested size and a scale of 2, so size * scale in a CanvasFont gives back the requested size.
class Measurer : public ITextMeasurement
{
public:
    FontProperties fitText(const std::string& text, const std::string&, const std::string&, int,
                           double width) const override
    {
        if (text.empty())
            return {0, 0, 0, 1};
        const double size = std::max(0.0, width) * 10 / static_cast<double>(text.size());
        return {size * static_cast<double>(text.size()) / 10, size / 4, size / 2, 2};
    }
    FontProperties measureText(const std::string& text, const std::string&, const std::string&, int,
                               double size) const override
    {
        if (text.empty())
            return {0, 0, 0, 1};
        size = std::max(0.0, size);
        return {static_cast<double>(text.size()) * size / 10, size / 4, size / 2, 2};
    }
};

struct Box
{
    double left, top, right, bottom;
};

class CheckingCanvas : public ICanvas
{
public:
    explicit CheckingCanvas(const Box& bounds)
        : m_bounds(bounds)
    {
    }

    void drawText(const std::string& text, const Point& position, const CanvasFont& font, int kind, int alignment,
                  double width) override
    {
        if (kind != 1 || alignment < 0 || alignment > 2)
            fail("drawText kind/alignment", text);
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(width) || width < 0
            || !std::isfinite(font.size) || !std::isfinite(font.scale) || font.size < 0)
            fail("drawText non-finite or negative geometry", text);
        const double requested = font.size * font.scale;
        const double inkWidth = static_cast<double>(text.size()) * requested / 10;
        const double inkHeight = requested / 4;
        double inkLeft = position.x;
        if (alignment == 1)
            inkLeft = position.x + (width - inkWidth) / 2;
        else if (alignment == 2)
            inkLeft = position.x + width - inkWidth;
        check({position.x, position.y, position.x + width, position.y + inkHeight}, "text box", text);
        check({inkLeft, position.y, inkLeft + inkWidth, position.y + inkHeight}, "text ink", text);
        ++texts;
    }

    void drawRect(int kind, double x, double y, double width, double height, double) override
    {
        if (kind != 1)
            fail("drawRect kind");
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || width <= 0
            || height <= 0)
            fail("drawRect non-finite or empty rectangle");
        check({x, y, x + width, y + height}, "rectangle", std::string());
        ++rects;
    }

    int rects = 0;
    int texts = 0;

private:
    void check(const Box& b, const char* what, const std::string& text) const
    {
        const double scale = 1 + std::max({std::fabs(m_bounds.left), std::fabs(m_bounds.right),
                                           std::fabs(m_bounds.top), std::fabs(m_bounds.bottom)});
        const double eps = 1e-9 * scale;
        if (b.left < m_bounds.left - eps || b.right > m_bounds.right + eps || b.top < m_bounds.top - eps
            || b.bottom > m_bounds.bottom + eps) {
            char detail[256];
            std::snprintf(detail, sizeof detail, "[%g %g %g %g] outside [%g %g %g %g] '%s'", b.left, b.top, b.right,
                          b.bottom, m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom, text.c_str());
            fail(what, detail);
        }
    }

    Box m_bounds;
};

// Clamping setters must hold their range whatever they are given, NaN and infinities included.
double anyDouble(FuzzedDataProvider& in, double low, double high)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return in.ConsumeFloatingPoint<double>();
    default: return in.ConsumeFloatingPointInRange<double>(low, high);
    }
}

int labelCount(const std::string& values)
{
    return values.empty() ? 0 : static_cast<int>(std::count(values.begin(), values.end(), ',')) + 1;
}

int anyIndex(FuzzedDataProvider& in, const std::string& values)
{
    return in.ConsumeIntegralInRange<int>(-2, labelCount(values) + 1);
}

std::string anyText(FuzzedDataProvider& in, size_t maxLength)
{
    return in.ConsumeRandomLengthString(maxLength);
}

// The EAN/UPC generators without an add-on that also print digits in fixed boxes.
bool printsDigitsInFixedBoxes(const IGenerator* generator, const std::string& id)
{
    return dynamic_cast<const IAddon*>(generator) || id == "ean-8" || id == "ndc" || id == "upc-e";
}

void setOptions(IGenerator* generator, const std::string& id, FuzzedDataProvider& in)
{
    if (auto* o = dynamic_cast<IGenerator1D*>(generator)) {
        o->setWidthAdjustment(anyDouble(in, -2, 2));
        const double v = o->widthAdjustment();
        if (!(v >= -1 && v <= 1))
            fail("width adjustment outside [-1, 1]");
    }
    if (auto* o = dynamic_cast<IBarHeight*>(generator)) {
        o->setAutoBarHeight(in.ConsumeBool());
        o->setBarHeight(anyDouble(in, 0, 150));
        const double v = o->barHeight();
        if (!(v >= 1 && v <= 100))
            fail("bar height outside [1, 100]");
    }
    if (auto* o = dynamic_cast<IGenerator2D*>(generator)) {
        o->setAutomaticSetup(in.ConsumeBool());
        // Widths that are not finite and positive are refused; the others stay within reason.
        const double width = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(0.1, 500)
                                              : std::min(anyDouble(in, -1, 1), 1.0);
        o->setSymbolWidth(width);
        const double v = o->symbolWidth();
        if (!(std::isfinite(v) && v > 0))
            fail("symbol width not finite and positive");
    }
    if (auto* o = dynamic_cast<IQRCodeSpecific*>(generator)) {
        o->setBitMaskIndex(anyIndex(in, o->bitMaskValues()));
        o->setReserveEmptySpace(in.ConsumeBool());
        o->setCenterEmptySpace(in.ConsumeBool());
        o->setReduceEmptySpace(in.ConsumeIntegralInRange<int>(-2, 100));
    }
    if (auto* o = dynamic_cast<ICols*>(generator))
        o->SetCols(anyIndex(in, o->GetColsValues()));
    if (auto* o = dynamic_cast<ILightMarginIndicator*>(generator))
        o->setLightMarginIndicator(in.ConsumeBool());
    // Plain values without a clamp: kept to what a caller could mean (sizes and gaps >= 0). The
    // EAN/UPC layouts print their digits in boxes of a fixed number of modules, sized for text up
    // to their default size; larger custom sizes overflow the boxes by design.
    const double maxTextSize = printsDigitsInFixedBoxes(generator, id) ? 8 : 200;
    if (auto* o = dynamic_cast<IHumanReadableText*>(generator)) {
        o->setShowHumanReadableText(in.ConsumeBool());
        o->setAutoHumanReadableTextSize(in.ConsumeBool());
        o->setHumanReadableTextSize(in.ConsumeFloatingPointInRange<double>(0, maxTextSize));
        o->setHumanReadableTextFontFamily(anyText(in, 16));
        o->setHumanReadableTextFontStyle(anyText(in, 16));
    }
    if (auto* o = dynamic_cast<ISimpleText*>(generator)) {
        o->setSimpleTextBelow(in.ConsumeBool());
        o->setSimpleTextDistance(in.ConsumeFloatingPointInRange<double>(0, 50));
    }
    if (auto* o = dynamic_cast<IAddon*>(generator)) {
        o->setAddonJustify(in.ConsumeBool());
        o->setAddonAutoTextSize(in.ConsumeBool());
        o->setAddonTextSize(in.ConsumeFloatingPointInRange<double>(0, maxTextSize));
        o->setAddonFontFamily(anyText(in, 16));
        o->setAddonFontStyle(anyText(in, 16));
    }
    if (auto* o = dynamic_cast<IAdjustSize*>(generator))
        o->setAdjustSize(anyIndex(in, o->adjustSizeValues()));
    if (auto* o = dynamic_cast<IErrorCorrection*>(generator))
        o->setErrorCorrection(anyIndex(in, o->errorCorrectionValues()));
    if (auto* o = dynamic_cast<IRatio*>(generator))
        o->setRatio(anyIndex(in, o->ratioValues()));
    if (auto* o = dynamic_cast<IHumanReadableTextFormat*>(generator))
        o->setHrtFormat(anyIndex(in, o->hrtFormats()));
    if (auto* o = dynamic_cast<ISquareSymbol*>(generator))
        o->setSquareSymbol(in.ConsumeBool());
    if (auto* o = dynamic_cast<ICheckDigit*>(generator))
        o->setAddCheckDigit(in.ConsumeBool());
    if (auto* o = dynamic_cast<IFullASCIICharSet*>(generator))
        o->setFullASCII(in.ConsumeBool());
    if (auto* o = dynamic_cast<IStartStopCharacters*>(generator))
        o->setEnabledStartStopCharacters(in.ConsumeBool());
    if (auto* o = dynamic_cast<IAddonText*>(generator))
        o->setAddonText(anyText(in, 8));
    if (auto* o = dynamic_cast<IDataBarExpandedStacked*>(generator))
        o->setRowWidth(anyIndex(in, o->rowWidthValues()));
    if (auto* o = dynamic_cast<INumberSystem*>(generator))
        o->setNumberSystem(in.ConsumeIntegralInRange<int>(-2, 3));
    if (auto* o = dynamic_cast<IPropertiesISBN*>(generator)) {
        o->setPrefix(anyIndex(in, o->prefixes()));
        // The first label is empty: one more than the commas.
        o->setTextType(in.ConsumeIntegralInRange<int>(-2, 7));
        o->setFormatType(anyIndex(in, o->formatTypes()));
        o->setPriceType(anyIndex(in, o->priceTypes()));
        if (in.ConsumeBool())
            o->parseAddonAndPrice(anyText(in, 12));
        else
            o->setPrice(anyText(in, 12));
    }
}

// GS1 elements: mostly short digit AIs, so that the table's rows are hit.
std::vector<GS1Item> anyGS1Items(FuzzedDataProvider& in)
{
    std::vector<GS1Item> items(in.ConsumeIntegralInRange<size_t>(0, 4));
    for (auto& item : items) {
        item.status = 0;
        item.ai = in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange<int>(0, 8200)) : anyText(in, 5);
        item.value = anyText(in, 40);
    }
    return items;
}

int checkedValidate(const IGenerator& generator)
{
    const int result = generator.Validate();
    if (result < ValidationResult::Valid || result > ValidationResult::InvalidPattern
        || result == ValidationResult::InvalidAppId || result == ValidationResult::UnbalancedBrackets)
        fail("Validate returned an unknown or reserved code", std::to_string(result));
    return result;
}

void checkDrawing(const IGenerator& generator, const Point& position, int validation)
{
    const Measurer measurer;
    const Size size = generator.size(&measurer);
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0)
        fail("size not finite and non-negative");
    CheckingCanvas canvas({position.x, position.y, position.x + size.width, position.y + size.height});
    generator.draw(&canvas, &measurer, position);
    if (validation == ValidationResult::Valid && canvas.rects == 0)
        fail("valid data drew no bars");
}

// libzint refuses some lengths that the repair keeps: Code 128 in Auto above 60 symbol
// characters, Codabar above 60 characters with its two letters (the repair does not cut it),
// Royal Mail above 50 and KIX above 18 characters.
bool libzintLimitsLength(const std::string& id)
{
    return id == "code-128" || id == "codabar" || id == "royalmail" || id == "kix";
}

// Interleaved 2 of 5 with its check digit: Fix stores the even digits without the generated
// check digit, so the "0" that the check digit made unnecessary may come back as a leading "00".
bool sameRepairedData(const std::string& id, const std::string& before, const std::string& after)
{
    return after == before || (id == "i25" && after == "00" + before);
}

// The ";" of `line` that no backslash escapes.
int unescapedSemicolons(const std::string& line)
{
    int count = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == ';')
            ++count;
    }
    return count;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// No value of a record adds a line, a property or a component to its payload.
void checkContentPayload(const std::string& payload, bool vcard, bool epc)
{
    if ((vcard || epc) && payload.find('\r') != std::string::npos)
        fail("carriage return in a QR content payload");
    const std::vector<std::string> lines = splitLines(payload);
    if (epc && lines.size() != 12)
        fail("EPC payload without twelve lines", std::to_string(lines.size()));
    if (!vcard)
        return;
    static const char* const properties[] = {"BEGIN:", "VERSION:", "PRODID:", "N:", "FN:", "ORG:", "TITLE:",
                                             "EMAIL:", "URL:", "TEL;TYPE=", "ADR;TYPE="};
    for (const std::string& line : lines) {
        if (line == "END:VCARD")
            continue;
        if (std::none_of(std::begin(properties), std::end(properties),
                         [&](const char* p) { return line.rfind(p, 0) == 0; }))
            fail("vCard line of an unknown property", line);
        if (line.rfind("N:", 0) == 0 && unescapedSemicolons(line) != 4)
            fail("vCard name with shifted components", line);
        if (line.rfind("ADR;TYPE=", 0) == 0 && unescapedSemicolons(line) != 7)
            fail("vCard address with shifted components", line);
    }
}

// Sets a record on a QR content generator instead of a main text; false when the generator has
// none or the input chose the main text.
bool setContentRecord(IGenerator* generator, FuzzedDataProvider& in)
{
    auto* vcard = dynamic_cast<IGeneratorVCard*>(generator);
    auto* wifi = dynamic_cast<IGeneratorWiFi*>(generator);
    auto* epc = dynamic_cast<IGeneratorEPC*>(generator);
    if ((!vcard && !wifi && !epc) || !in.ConsumeBool())
        return false;
    const auto text = [&in] { return anyText(in, 40); };
    if (vcard) {
        sVCardContent c;
        for (std::string* field : {&c.prefix, &c.firstName, &c.lastName, &c.suffix, &c.email, &c.url,
                                   &c.organization, &c.title, &c.workPhone, &c.homePhone})
            *field = text();
        for (sVCardAddress* a : {&c.workAddress, &c.homeAddress}) {
            for (std::string* field : {&a->poBox, &a->extendedAddress, &a->street, &a->locality, &a->region,
                                       &a->postalCode, &a->country})
                *field = text();
        }
        vcard->setVCard(c);
    }
    if (wifi)
        wifi->setWifi({text(), text(), in.ConsumeIntegralInRange<int>(-1, 5), in.ConsumeBool()});
    if (epc) {
        sEPCParameters p;
        for (std::string* field : {&p.name, &p.iban, &p.bic, &p.purpose, &p.reference, &p.remittanceText,
                                   &p.information})
            *field = text();
        p.amount = anyDouble(in, -10, 2e9);
        epc->setEpc(p);
    }
    checkContentPayload(dynamic_cast<IMainText&>(*generator).mainText(), vcard != nullptr, epc != nullptr);
    return true;
}

// The generators of GS1 elements: once repaired every element fits the AI table, whatever the
// trial encode then says (libzint refuses some AIs and lengths beyond a symbol's capacity), and
// a second repair changes nothing.
void checkGS1Fix(IGenerator& generator, IGS1Data& data, IFix& fix, const Point& position)
{
    fix.Fix();
    const std::string printed = data.fixedMainText();
    const int result = checkedValidate(generator);
    for (const GS1Item& item : data.gs1Items()) {
        if (item.status == ValidationResult::IncorrectSymbols || item.status == ValidationResult::TooMuchData
            || item.status == ValidationResult::InvalidCheckDigit)
            fail("repaired GS1 element is rejected", item.ai + " " + std::to_string(item.status));
    }
    fix.Fix();
    if (data.fixedMainText() != printed)
        fail("a second Fix changed the GS1 elements", printed);
    checkDrawing(generator, position, result);
}

// The data a generator draws, in one text: its repaired main text (with the UPC-E number
// system), or ISBN-13's digits and add-on.
std::string drawnData(IGenerator* generator)
{
    if (auto* text = dynamic_cast<IMainText*>(generator)) {
        const auto* system = dynamic_cast<INumberSystem*>(generator);
        return (system ? std::to_string(system->numberSystem()) + " " : std::string()) + text->fixedMainText();
    }
    if (auto* isbn = dynamic_cast<IPropertiesISBN*>(generator))
        return isbn->fixedMainText() + " " + isbn->fixedAddonText();
    return std::string();
}

// The data as stored, in one text.
std::string storedData(IGenerator* generator)
{
    if (auto* text = dynamic_cast<IMainText*>(generator)) {
        const auto* system = dynamic_cast<INumberSystem*>(generator);
        return (system ? std::to_string(system->numberSystem()) + " " : std::string()) + text->mainText();
    }
    if (auto* isbn = dynamic_cast<IPropertiesISBN*>(generator))
        return std::to_string(isbn->prefix()) + " " + isbn->mainText() + " " + std::to_string(isbn->priceType())
            + " " + isbn->price();
    return std::string();
}

// UPC-E takes the number system out of an 8-digit text, ISBN-13 the prefix out of 12 or more
// digits: Fix then draws other data on purpose.
bool fixReadsLeadingDigits(IGenerator* generator)
{
    if (dynamic_cast<INumberSystem*>(generator))
        return dynamic_cast<IMainText&>(*generator).mainText().size() == 8;
    if (auto* isbn = dynamic_cast<IPropertiesISBN*>(generator)) {
        const std::string text = isbn->mainText();
        return std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) >= 12;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const GeneratorsFactory factory;
    const auto& generators = factory.all();
    if (generators.empty())
        return 0;

    FuzzedDataProvider in(data, size);
    const auto& record = generators[in.ConsumeIntegralInRange<size_t>(0, generators.size() - 1)];
    const auto generator = factory.create(record.id);
    if (!generator)
        fail("factory lists an id it cannot create", record.id);

    setOptions(generator.get(), record.id, in);
    const Point position{in.ConsumeFloatingPointInRange<double>(-1000, 1000),
                         in.ConsumeFloatingPointInRange<double>(-1000, 1000)};
    auto* mainText = dynamic_cast<IMainText*>(generator.get());
    auto* gs1Data = dynamic_cast<IGS1Data*>(generator.get());
    if (gs1Data)
        gs1Data->setGS1Items(anyGS1Items(in));
    auto* isbn = dynamic_cast<IPropertiesISBN*>(generator.get());
    if (!setContentRecord(generator.get(), in)) {
        if (mainText)
            mainText->setMainText(in.ConsumeRemainingBytesAsString());
        else if (isbn)
            isbn->setMainText(in.ConsumeRemainingBytesAsString());
    }
    // DataBar Limited repairs data without digits to 13 zeros, which a second repair completes to
    // 14 (kept as specified, tested on its own); here it always has a digit.
    if (record.id == "databar-limited" && mainText->mainText().find_first_of("0123456789") == std::string::npos)
        mainText->setMainText(mainText->mainText() + "0");

    // Data that Validate rejects is still drawn, in its repaired form.
    checkDrawing(*generator, position, checkedValidate(*generator));

    if (gs1Data) {
        checkGS1Fix(*generator, *gs1Data, dynamic_cast<IFix&>(*generator), position);
        return 0;
    }

    if (auto* fix = dynamic_cast<IFix*>(generator.get())) {
        // Fix stores the repaired data, which need not be fixedMainText() itself (a generated
        // check character or start/stop letters stay out of it), but what is drawn stays the same
        // (unless Fix reads a number system or a prefix out of the data) and a second Fix changes
        // nothing.
        const std::string expected = drawnData(generator.get());
        const bool reinterprets = fixReadsLeadingDigits(generator.get());
        fix->Fix();
        if (auto* addon = dynamic_cast<IAddonText*>(generator.get()))
            addon->setAddonText(addon->fixedAddonText());
        if (!reinterprets && !sameRepairedData(record.id, expected, drawnData(generator.get())))
            fail("Fix changed the repaired data", record.id);
        const std::string stored = storedData(generator.get());
        fix->Fix();
        if (storedData(generator.get()) != stored)
            fail("a second Fix changed the data again", record.id);
        const int result = checkedValidate(*generator);
        if (result == ValidationResult::IncorrectSymbols || result == ValidationResult::InvalidCheckDigit
            || (result == ValidationResult::TooMuchData && !libzintLimitsLength(record.id)))
            fail("repaired data is rejected", record.id + " " + std::to_string(result));
        checkDrawing(*generator, position, result);
    }
    return 0;
}
