/*
 * Gathers the Separation colour spaces of a document's pages and converts colours between the
 * program's values and qpdf objects. The scan fills one map keyed by colorant name, either from
 * the constructor or on the first separationColors call, which turns each entry into a new
 * ColorSpace. The conversions hold the document's backend lock, as the converter requires. The
 * document is held by a plain pointer and must outlive any use of the manager.
 */
#include "pdf/backend/DocumentColorManager.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/NamedLock.h"
#include "pdf/backend/Converter.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/SeparationScan.h"
#include "toolbox/logger/Logger.h"

namespace pdf::backend {

namespace {

// A name's decoded text or a string's bytes; empty for anything else.
std::string textOf(QPDFObjectHandle object)
{
    if (object.isName())
        return object.getName().substr(1);
    if (object.isString())
        return object.getStringValue();
    return std::string();
}

// An array starting with /Separation /Gold is stored under "Gold". A later space with the same
// colorant replaces the earlier one, so each name appears once.
void collectSeparation(QPDFObjectHandle colorSpace, std::map<std::string, QPDFObjectHandle>& out)
{
    if (!colorSpace.isArray() || colorSpace.getArrayNItems() < 2)
        return;
    if (textOf(colorSpace.getArrayItem(0)) != "Separation")
        return;
    QPDFObjectHandle colorant = colorSpace.getArrayItem(1);
    if (!colorant.isName() && !colorant.isString())
        return;
    out[textOf(colorant)] = colorSpace;
}

} // namespace

DocumentColorManager::DocumentColorManager(Document* document, eScan scan)
    : m_document(document)
{
    if (scan == eScan::Now)
        scanForSeparationColorspaces();
}

DocumentColorManager::~DocumentColorManager() = default;

void DocumentColorManager::scanForSeparationColorspaces()
{
    // The document's named lock is taken before the backend mutex; keep that order.
    const auto named =
        NamedLock::acquire(m_document->mutex(), "DocumentColorManager::scanForSeparationColorspaces()");
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());

    scanPages();
}

// The caller holds the backend mutex. The method is const because separationColors may start the
// scan.
void DocumentColorManager::scanPages() const
{
    // Set before the work begins, so a scan that fails is not repeated on each request.
    m_scanned = true;
    const auto collector = [this](QPDFObjectHandle entry) {
        // A resource dictionary of colour spaces, or one colour space.
        if (entry.isDictionary()) {
            for (auto& item : entry.ditems())
                collectSeparation(item.second, m_separations);
        } else {
            collectSeparation(entry, m_separations);
        }
    };
    const std::size_t count = m_document->getDocument()->getAllPages().size();
    for (std::size_t i = 0; i < count; ++i) {
        // An unreadable page is logged and skipped; colours already collected stay in the map.
        try {
            scanPageForColorSpaces(m_document->pageDictionary(i), collector);
        } catch (const std::exception& e) {
            TOOLBOX_LOG_WARNING << "Spot colours of page " << static_cast<int>(i + 1) << " of '"
                                << m_document->getFilename() << "' cannot be read: " << e.what();
        }
    }
}

std::list<std::shared_ptr<pdf::ColorSpace>> DocumentColorManager::separationColors() const
{
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    if (!m_scanned)
        scanPages();
    std::list<std::shared_ptr<pdf::ColorSpace>> result;
    // The map yields the colours sorted by name, not in page order.
    for (const auto& entry : m_separations) {
        try {
            result.push_back(converter::convertColorSpace(entry.second));
        } catch (const std::exception& e) {
            // One damaged colour does not hide the others.
            TOOLBOX_LOG_WARNING << "The spot colour '" << entry.first << "' of '"
                                << m_document->getFilename() << "' cannot be read: " << e.what();
        }
    }
    return result;
}

OutputColor DocumentColorManager::colorFromPDFColor(std::shared_ptr<pdf::Color> color) const
{
    if (!color || !color->colorSpace())
        return OutputColor::null();
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    // Each call adds a new colour space object to the document, even for a colour converted
    // before.
    QPDFObjectHandle object =
        converter::convertColorSpace(m_document->getDocument(), color->colorSpace());
    return OutputColor(object, color->components());
}

std::shared_ptr<pdf::Color>
DocumentColorManager::pdfColorFromOutputColor(const OutputColor& color) const
{
    if (color.isNull())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    // The colour space is read back from its qpdf object, so the result is a new one, not the
    // instance first converted.
    return std::make_shared<pdf::Color>(converter::convertColorSpace(color.getColorSpaceObject()),
                                        color.getValues());
}

QPDFObjectHandle
DocumentColorManager::createColorspaceObject(std::shared_ptr<pdf::ColorSpace> colorSpace) const
{
    std::lock_guard<std::recursive_mutex> lock(m_document->backendMutex());
    return converter::convertColorSpace(m_document->getDocument(), colorSpace);
}

} // namespace pdf::backend
