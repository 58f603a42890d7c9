#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <utility>

namespace BarcodesLib {

namespace {

using RetryFunction = bool (*)(zint_symbol*, int);

struct Remembered
{
    SymbolSettings settings{};
    RetryFunction retry = nullptr;
    std::string text;
    BarcodeData data;
    bool used = false;
};

// The last encodes of this thread, most recent first. Validate, size and draw of one generator
// ask for the same symbol up to four times (an EAN or UPC main symbol and its add-on, each
// twice), so a handful of entries keeps them all.
constexpr std::size_t kRemembered = 6;
thread_local std::array<Remembered, kRemembered> t_remembered;

void remember(const SymbolSettings& settings, RetryFunction retry, const std::string& text, const BarcodeData& data)
{
    // Drop the oldest entry and put the new one in front.
    std::rotate(t_remembered.begin(), t_remembered.end() - 1, t_remembered.end());
    Remembered& entry = t_remembered.front();
    entry.settings = settings;
    entry.retry = retry;
    entry.text = text;
    entry.data = data;
    entry.used = true;
}

const BarcodeData* recall(const SymbolSettings& settings, RetryFunction retry, const std::string& text)
{
    for (std::size_t i = 0; i < t_remembered.size(); ++i) {
        Remembered& entry = t_remembered[i];
        if (entry.used && entry.retry == retry && entry.settings == settings && entry.text == text) {
            // Keep what is asked for again in front.
            std::rotate(t_remembered.begin(), t_remembered.begin() + std::ptrdiff_t(i),
                        t_remembered.begin() + std::ptrdiff_t(i) + 1);
            return &t_remembered.front().data;
        }
    }
    return nullptr;
}

BarcodeData encodeNew(const SymbolSettings& settings, const std::string& text, const RetryCallback& retry)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->symbology = settings.symbology;
        symbol->input_mode = settings.inputMode;
        symbol->whitespace_width = settings.whitespaceWidth;
        symbol->border_width = settings.borderWidth;
        symbol->output_options = settings.outputOptions;
        symbol->option_1 = settings.option1;
        symbol->option_2 = settings.option2;
        symbol->option_3 = settings.option3;
        symbol->show_hrt = 0;
    }
    return processSymbol(symbol, text, retry);
}

} // namespace

bool SymbolSettings::operator==(const SymbolSettings& other) const
{
    return symbology == other.symbology && inputMode == other.inputMode && whitespaceWidth == other.whitespaceWidth &&
           borderWidth == other.borderWidth && outputOptions == other.outputOptions && option1 == other.option1 &&
           option2 == other.option2 && option3 == other.option3;
}

BarcodeData encodeSymbol(const SymbolSettings& settings, const std::string& text, const RetryCallback& retry)
{
    // A lambda or bound object may carry state that changes its answer: no identity to key on.
    const RetryFunction* function = retry.target<RetryFunction>();
    if (!function || !*function)
        return encodeNew(settings, text, retry);
    if (const BarcodeData* known = recall(settings, *function, text))
        return *known;
    BarcodeData data = encodeNew(settings, text, retry);
    // Running out of memory says nothing about the data: the next encode tries again.
    if (data.error != ZINT_ERROR_MEMORY)
        remember(settings, *function, text, data);
    return data;
}

BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text)
{
    return encodeSymbol({symbology, inputMode}, text);
}

void forgetThreadEncodes()
{
    for (Remembered& entry : t_remembered) {
        entry.used = false;
        entry.text.clear();
        entry.data = BarcodeData();
    }
}

} // namespace BarcodesLib
