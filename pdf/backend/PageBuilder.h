#pragma once

#include "pdf/backend/OStreamBitmapStreamParams.h"
#include "pdf/backend/OStreamPrivate.h"

#include <qpdf/QPDFObjGen.hh>

#include <optional>
#include <unordered_map>

namespace pdf {
class ColorSpace;
}

namespace pdf::backend {

// One output page under construction, on the writer's thread or a recorder's. What makes or
// finds objects of the document holds the writer's lock; the rest (the page's own dictionary,
// its objects, its content text and the compression) is the builder's alone. Internal to the
// writer.
class PageBuilder
{
public:
    explicit PageBuilder(OStream::Private& d) : d(d) {}

    bool open() const { return page.has_value(); }

    void begin(const RectTemplate<double>& mediaBox, eRotation rotation);
    void setBox(ePageBoxType type, const RectTemplate<double>& box);
    void addPageFreeform(const OStreamPageParamsEx& p);
    void addLine(const OStreamLineParams& p);
    void addRect(const OStreamRectParams& p);
    void addPath(const OStreamPathParams& p);
    void addRects(const OStreamRectsParams& p);
    void addShapes(const OStreamShapesParams& p);
    void addJPEG(const OStreamBitmapStreamParams& p);

    // The content text, compressed, and the resources named in the page dictionary. An error
    // leaves the page open.
    void finish(std::vector<unsigned char>& compressed, bool& hasContent, Deflater& deflater);

    std::optional<OStream::Private::OpenPage> page;

private:
    static std::vector<PathPoint> pathPoints(const std::vector<OStreamPathParams::Element>& elements);
    static void setOverprint(GraphicsState& state, std::uint8_t overprint);

    // Colours met before by this builder are not converted again: a run draws the same few
    // colours on every page.
    OutputColor convert(const std::shared_ptr<Color>& color);

    struct ConvertedColor
    {
        std::shared_ptr<Color> color;
        std::shared_ptr<ColorSpace> space;
        std::vector<float> components;
        OutputColor output;
    };
    static constexpr std::size_t maxConvertedColors = 16;
    std::vector<ConvertedColor> m_colors;

    // The form of a placed page, found before by this builder, or null.
    struct PlacedPage
    {
        std::shared_ptr<IPDFPage> page;
        QPDFObjGen form;
        QPDFObjectHandle object;
    };
    static constexpr std::size_t maxPlacedPages = 8;
    std::vector<PlacedPage> m_placed;
    // Objects of the document that stand in for forms of the file, reused page after page: the
    // i-th form a page places takes the i-th.
    std::vector<QPDFObjectHandle> m_standIns;
    // Shape forms met, by key and fill rule (key * 2 + rule); the entries are the writer's, the
    // object number read once.
    struct KnownShape
    {
        const std::pair<QPDFObjectHandle, std::string>* form;
        int id;
    };
    std::unordered_map<std::uint64_t, KnownShape> m_shapes;
    RectTemplate<double> m_lastMediaBox;
    QPDFObjectHandle m_lastMediaBoxArray;

    std::unique_ptr<PathObject> newPath();

    // The Form XObject of a shape and its name, made on first use; the caller holds the lock.
    const std::pair<QPDFObjectHandle, std::string>* shapeForm(const OStreamShapesParams::Shape& shape, int fillRule);

    OStream::Private& d;
};

} // namespace pdf::backend
