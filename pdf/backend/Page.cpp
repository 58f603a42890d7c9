/*
 * Reads the properties of one page from its qpdf dictionary on first use and answers later calls
 * from the kept values. The accessors for boxes, rotation and annotations all go through
 * initialize, so any of them can throw its errors. The raster weight is worked out separately on
 * demand. Both readings hold the document's backend mutex.
 */
#include "pdf/backend/Page.h"

#include "pdf/backend/Api.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/RasterWeight.h"
#include "toolbox/error/Error.h"

#include <cmath>
#include <mutex>

namespace pdf::backend {

namespace {

// "Rotate" as an integer: 0 when absent or not a number.
int rotateValue(QPDFObjectHandle value)
{
    if (value.isInteger())
        return value.getIntValueAsInt();
    if (value.isReal()) {
        const double real = value.getNumericValue();
        // The bound keeps the cast within the range of int. The fraction is cut off, so 90.7 gives
        // 90.
        if (std::isfinite(real) && std::fabs(real) < 1e9)
            return static_cast<int>(real);
    }
    return 0;
}

} // namespace

Page::Page(Document* document, std::size_t index) : PDFPageBase(document, index), m_document(document)
{
}

// Works on local values and stores them only after every check has passed, with the flag set last;
// a throw therefore leaves the page uninitialised.
void Page::initialize() const
{
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    if (m_initialised)
        return;

    const std::size_t index = pageIndex();
    QPDFObjectHandle dictionary = m_document->pageDictionary(index);
    if (!dictionary.isDictionary())
        throw toolbox::error::exception("PDF is illformed, page " + std::to_string(index) +
                                        " has no object dictionary");

    // Brings the angle into 0 to 359: 450 becomes 90, and -90 stays -90 after the remainder and
    // then becomes 270.
    int rotation = rotateValue(api::getInheritedPageAttr(dictionary, "Rotate")) % 360;
    if (rotation < 0)
        rotation += 360;
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        throw toolbox::error::exception("Page rotation angle has incorrect value, " +
                                        std::to_string(rotation));

    const RectTemplate<double> media = api::getPageBox(dictionary, "MediaBox");
    if (media.isEmpty())
        throw toolbox::error::exception(
            "Page MediaBox is empty, it probably means page dictionary has been malformed and "
            "does not have MediaBox key.");
    // A missing or empty box takes its fallback. CropBox falls back to MediaBox and the other
    // three to the crop box, so a page with only a MediaBox reports that box for all five.
    auto boxOr = [&dictionary](const char* key, const RectTemplate<double>& fallback) {
        const RectTemplate<double> box = api::getPageBox(dictionary, key);
        return box.isEmpty() ? fallback : box;
    };
    const RectTemplate<double> crop = boxOr("CropBox", media);

    std::array<RectTemplate<double>, 5> boxes;
    boxes[static_cast<int>(ePageBoxType::MediaBox)] = media;
    boxes[static_cast<int>(ePageBoxType::CropBox)] = crop;
    boxes[static_cast<int>(ePageBoxType::TrimBox)] = boxOr("TrimBox", crop);
    boxes[static_cast<int>(ePageBoxType::BleedBox)] = boxOr("BleedBox", crop);
    boxes[static_cast<int>(ePageBoxType::ArtBox)] = boxOr("ArtBox", crop);

    // Read from the page's own dictionary, without looking at its parents as for the rotation.
    QPDFObjectHandle annotations = dictionary.getKey("/Annots");
    m_hasAnnotations = annotations.isArray() && annotations.getArrayNItems() > 0;
    m_rotation = rotation;
    m_boxes = boxes;
    m_initialised = true;
}

void Page::preload() const
{
    initialize();
}

RectTemplate<double> Page::getBox(ePageBoxType type) const
{
    initialize();
    const int i = static_cast<int>(type);
    // A type outside the five boxes gives an empty rectangle, but only after initialize has
    // succeeded.
    if (i < 0 || i >= static_cast<int>(m_boxes.size()))
        return {};
    return m_boxes[i];
}

int Page::getRotation() const
{
    initialize();
    return m_rotation;
}

bool Page::hasAnnotations() const
{
    initialize();
    return m_hasAnnotations;
}

// Does not call initialize, so a page with a bad rotation or MediaBox can still be weighed.
double Page::getRastersWeight() const
{
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    // A negative value means not worked out yet; zero is a valid result.
    if (m_rasterWeight >= 0)
        return m_rasterWeight;
    m_rasterWeight = 0;
    const std::size_t index = pageIndex();
    QPDFObjectHandle dictionary = m_document->pageDictionary(index);
    if (!dictionary.isDictionary())
        throw toolbox::error::exception("Page with index = " + std::to_string(index) +
                                        "can not be loaded.");
    m_rasterWeight = pageRasterWeight(dictionary);
    return m_rasterWeight;
}

} // namespace pdf::backend
