#include "app/generation/ElementFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QThreadStorage>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

namespace app::editor {

namespace {

struct FontKey
{
    std::string family;
    std::string style;
    bool underline;
    float size;

    bool operator==(const FontKey& other) const
    {
        // Sizes compare bitwise so that a NaN key still finds itself.
        return underline == other.underline && std::memcmp(&size, &other.size, sizeof size) == 0
            && family == other.family && style == other.style;
    }
};

struct FontKeyHash
{
    std::size_t operator()(const FontKey& key) const
    {
        std::uint32_t bits;
        std::memcpy(&bits, &key.size, sizeof bits);
        std::size_t hash = std::hash<std::string>()(key.family);
        hash = hash * 31 + std::hash<std::string>()(key.style);
        hash = hash * 31 + bits;
        return hash * 2 + (key.underline ? 1 : 0);
    }
};

// Bisection in the barcode text measurement probes a bounded set of sizes, element texts use a
// handful; the bound only guards against an unbounded stream of distinct sizes.
constexpr std::size_t kMaxFonts = 1024;

using FontCache = std::unordered_map<FontKey, std::unique_ptr<ElementFont>, FontKeyHash>;

// Per thread: QFont objects cache font engines of the thread that used them, so they are never
// shared between the GUI thread and the generation worker.
QThreadStorage<FontCache*>& fontCaches()
{
    static QThreadStorage<FontCache*> caches;
    return caches;
}

} // namespace

ElementFont::ElementFont(const QFont& made)
    : font(made)
    , metrics(made)
    , actualFont(made)
    , actualMetrics(made)
{
    const QFontInfo info(font);
    requested = font.pointSizeF();
    actual = info.pointSizeF();
    exactMatch = info.exactMatch();
    family = info.family();
    // A font system that reports no usable size keeps the requested one (scale 1).
    if (std::isfinite(actual) && actual > 0 && std::isfinite(requested) && actual != requested) {
        actualFont.setPointSizeF(actual);
        actualMetrics = QFontMetricsF(actualFont);
        k = requested / actual;
    } else if (!(std::isfinite(actual) && actual > 0)) {
        actual = requested;
    }
}

QFont makeElementFont(const std::string& family, const std::string& style, bool underline, float size)
{
    const QString familyName = QString::fromStdString(family);
    const QString styleName = QString::fromStdString(style);
    QFont font(familyName);
    font.setStyleName(styleName);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferOutline | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(size);
    font.setUnderline(underline);
    const QFontDatabase database;
    font.setWeight(database.bold(familyName, styleName) ? QFont::Bold : QFont::Normal);
    font.setStyle(database.italic(familyName, styleName) ? QFont::StyleItalic : QFont::StyleNormal);
    return font;
}

const ElementFont& elementFont(const std::string& family, const std::string& style, bool underline, float size)
{
    QThreadStorage<FontCache*>& caches = fontCaches();
    if (!caches.hasLocalData())
        caches.setLocalData(new FontCache);
    FontCache& cache = *caches.localData();
    FontKey key{family, style, underline, size};
    auto found = cache.find(key);
    if (found != cache.end())
        return *found->second;
    if (cache.size() >= kMaxFonts)
        cache.clear();
    auto entry = std::make_unique<ElementFont>(makeElementFont(family, style, underline, size));
    return *cache.emplace(std::move(key), std::move(entry)).first->second;
}

} // namespace app::editor
