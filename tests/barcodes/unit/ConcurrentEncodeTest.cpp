// Encoding without a process-wide lock: symbols encoded and drawn on many threads at once equal
// the serial ones, and a generator's Validate and draw share one encode.
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAddonText.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IMainText.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/ZintBridge.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace BarcodesLib;

namespace {

const GeneratorsFactory& factory()
{
    static const GeneratorsFactory instance;
    return instance;
}

// One symbol: a generator id and its data ("" keeps the generator's initial data; a ";" splits
// off the add-on where the generator has one).
struct Symbol
{
    std::string id;
    std::string data;
};

std::shared_ptr<IGenerator> makeGenerator(const Symbol& symbol)
{
    std::shared_ptr<IGenerator> generator = factory().create(symbol.id);
    auto* text = dynamic_cast<IMainText*>(generator.get());
    std::string data = symbol.data;
    if (auto* addon = dynamic_cast<IAddonText*>(generator.get())) {
        const std::size_t split = data.find(';');
        addon->setAddonText(split == std::string::npos ? std::string() : data.substr(split + 1));
        data = data.substr(0, split);
    }
    if (text && !data.empty())
        text->setMainText(data);
    // The vCard generator starts without data.
    if (text && text->mainText().empty())
        text->setMainText("Sample");
    return generator;
}

// What one generator reports and draws, compared whole.
struct Drawn
{
    int validation = -1;
    std::vector<std::tuple<double, double, double, double>> rects;
    std::vector<std::tuple<std::string, double, double, double, double>> texts;

    bool operator==(const Drawn& other) const
    {
        return validation == other.validation && rects == other.rects && texts == other.texts;
    }
};

Drawn drawSymbol(const Symbol& symbol)
{
    const std::shared_ptr<IGenerator> generator = makeGenerator(symbol);
    const barcodestest::FixedMeasurement measurement;
    barcodestest::RecordingCanvas canvas;
    Drawn drawn;
    drawn.validation = generator->Validate();
    generator->draw(&canvas, &measurement, {0, 0});
    for (const auto& r : canvas.rects)
        drawn.rects.emplace_back(r.x, r.y, r.width, r.height);
    for (const auto& t : canvas.texts)
        drawn.texts.emplace_back(t.text, t.position.x, t.position.y, t.font.size, t.width);
    return drawn;
}

// Every generator of the factory with its initial data, and the nine symbologies that elements
// use with data of their own, valid and not.
std::vector<Symbol> symbolTable()
{
    std::vector<Symbol> table;
    for (const Generator& record : factory().all())
        table.push_back({record.id, ""});
    const std::vector<Symbol> own{
        {"codabar", "A12345B"},       {"code-128", "TCK-0001-AB"},   {"code-128", "\xC3\xA9t\xC3\xA9"},
        {"code-39", "CODE39 TEST"},   {"code-93", "PARALLEL 93"},    {"datamatrix", "DM 0042 row"},
        {"itf-14", "1540014128876"},  {"pdf-417", "PDF417 row 17"},  {"qr-code", "https://example.org/t/17"},
        {"qr-code", std::string(3000, 'x')}, {"ean-13", "4006381333931"}, {"ean-13", "5901234123457;12"},
        {"ean-13", "12"},             {"ean-13", "400638133393;54321"},
    };
    table.insert(table.end(), own.begin(), own.end());
    return table;
}

} // namespace

// Run this under ThreadSanitizer too: it is the check that nothing the generators, the drawer
// and the encoder share is written without a lock.
TEST(ConcurrentEncode, EightThreadsDrawWhatOneThreadDraws)
{
    const std::vector<Symbol> table = symbolTable();
    std::vector<Drawn> serial;
    for (const Symbol& symbol : table) {
        forgetThreadEncodes();
        serial.push_back(drawSymbol(symbol));
    }

    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    std::vector<std::vector<std::string>> mismatches(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread walks the table from its own start, so different symbols are
                // encoded at the same moment; forgetting makes every round enter libzint.
                forgetThreadEncodes();
                for (std::size_t n = 0; n < table.size(); ++n) {
                    const std::size_t i = (n + std::size_t(t) * 5) % table.size();
                    if (!(drawSymbol(table[i]) == serial[i]))
                        mismatches[std::size_t(t)].push_back(table[i].id + " '" + table[i].data.substr(0, 20) + "'");
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(mismatches[std::size_t(t)].empty()) << mismatches[std::size_t(t)].front();
    }
}

TEST(ConcurrentEncode, RawSymbolsOnManyThreadsMatchTheSerialRows)
{
    const std::vector<std::pair<SymbolSettings, std::string>> symbols{
        {{BARCODE_CODE128, UNICODE_MODE}, "concurrent 128"}, {{BARCODE_QRCODE, DATA_MODE, 0, 0, 0, 2}, "QR on threads"},
        {{BARCODE_DATAMATRIX, DATA_MODE, 0, 0, 0, 1}, "data matrix"}, {{BARCODE_PDF417, DATA_MODE, 0, 0, 0, -1}, "417"},
        {{BARCODE_EANX, DATA_MODE}, "400638133393"},          {{BARCODE_AZTEC, DATA_MODE, 0, 0, 0, 1}, "aztec 9"},
    };
    std::vector<BarcodeData> serial;
    for (const auto& s : symbols) {
        forgetThreadEncodes();
        serial.push_back(encodeSymbol(s.first, s.second));
        ASSERT_FALSE(serial.back().lines.empty()) << s.second;
    }
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < 200; ++n) {
                forgetThreadEncodes();
                const std::size_t i = (std::size_t(n) + t) % symbols.size();
                const BarcodeData data = encodeSymbol(symbols[i].first, symbols[i].second);
                if (data.lines != serial[i].lines || data.error != serial[i].error)
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < wrong.size(); ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Validate (where it makes a trial encode), size and draw of one generator enter libzint once per
// symbol: the later ones take the first encode again. Valid data draws its bars, and what is
// drawn from the shared encode equals a drawing from a fresh one.
TEST(EncodeOnce, ValidateAndDrawShareOneEncodePerSymbology)
{
    const struct
    {
        Symbol symbol;
        std::uint64_t encodes;  // libzint encodes for Validate, draw and size together
        bool valid;
    } cases[] = {
        {{"codabar", "40156"}, 1, true},
        {{"code-128", "TCK-0001-AB"}, 1, true},
        {{"code-39", "TICKET 39"}, 1, true},
        {{"code-93", "TICKET 93"}, 1, true},
        {{"datamatrix", "DM-0001"}, 1, true},
        {{"itf-14", "1540014128876"}, 1, true},
        {{"pdf-417", "PDF 417 ticket"}, 1, true},
        {{"qr-code", "https://example.org/ticket/1"}, 1, true},
        {{"ean-13", "4006381333931"}, 1, true},
        {{"ean-13", "4006381333931;12"}, 2, true},
        {{"qr-code", std::string(8000, '9')}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol.id + " '" + c.symbol.data.substr(0, 20) + "'");
        const std::shared_ptr<IGenerator> generator = makeGenerator(c.symbol);
        const barcodestest::FixedMeasurement measurement;
        barcodestest::RecordingCanvas canvas;
        forgetThreadEncodes();
        const std::uint64_t before = threadEncodeCount();
        const int validation = generator->Validate();
        generator->draw(&canvas, &measurement, {0, 0});
        generator->size(&measurement);
        EXPECT_EQ(threadEncodeCount() - before, c.encodes);
        EXPECT_EQ(validation == ValidationResult::Valid, c.valid);
        if (c.valid) {
            EXPECT_FALSE(canvas.rects.empty());
        }

        // Drawn from a fresh encode, the symbol is the same.
        forgetThreadEncodes();
        barcodestest::RecordingCanvas fresh;
        makeGenerator(c.symbol)->draw(&fresh, &measurement, {0, 0});
        ASSERT_EQ(fresh.rects.size(), canvas.rects.size());
        for (std::size_t i = 0; i < fresh.rects.size(); ++i) {
            EXPECT_EQ(fresh.rects[i].x, canvas.rects[i].x);
            EXPECT_EQ(fresh.rects[i].width, canvas.rects[i].width);
        }
    }
}

TEST(EncodeOnce, RememberedEncodesAreKeyedByEverySetting)
{
    forgetThreadEncodes();
    const std::uint64_t start = threadEncodeCount();
    const BarcodeData a = encodeSymbol({BARCODE_QRCODE, DATA_MODE, 0, 0, 0, 1}, "same text");
    const BarcodeData b = encodeSymbol({BARCODE_QRCODE, DATA_MODE, 0, 0, 0, 4}, "same text");
    const BarcodeData c = encodeSymbol({BARCODE_QRCODE, DATA_MODE, 0, 0, 0, 1}, "same text!");
    EXPECT_EQ(threadEncodeCount() - start, 3u);
    EXPECT_NE(a.lines, b.lines);  // level H needs more modules than level L
    EXPECT_EQ(encodeSymbol({BARCODE_QRCODE, DATA_MODE, 0, 0, 0, 1}, "same text").lines, a.lines);
    EXPECT_EQ(threadEncodeCount() - start, 3u);

    // A callable with state of its own is never taken for a remembered encode.
    int asked = 0;
    const RetryCallback counting = [&asked](zint_symbol*, int) {
        ++asked;
        return false;
    };
    encodeSymbol({BARCODE_EANX, DATA_MODE}, "12345678901234567", counting);
    encodeSymbol({BARCODE_EANX, DATA_MODE}, "12345678901234567", counting);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(c.lines.empty());
}
