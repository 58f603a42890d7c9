/*
 * Keeps a qpdf document and the program's list of page objects in step, from construction through
 * page insertion and removal to saving. Loading checks the source and then builds the pages and
 * the colour manager at once, while wrapping a ready QPDF leaves that work until it is asked for.
 * Page edits change qpdf's page tree first, then the placeholder list, and finally renumber the
 * pages, so that an index means the same page in both. The methods that read or change the qpdf
 * object once it is built run under the recursive backend mutex, which lets them call one another
 * while holding it.
 */
#include "pdf/backend/Document.h"

#include "pdf/backend/Api.h"
#include "pdf/backend/DocumentColorManager.h"
#include "pdf/backend/GraphDepth.h"
#include "pdf/backend/Page.h"
#include "pdf/backend/QtFileStream.h"
#include "pdf/backend/QtMemoryStream.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <limits>

namespace pdf::backend {

namespace {

// The result codes of a failed load: file, format, password, security handler.
enum eLoadError { fileError = 1, formatError = 2, passwordError = 3, securityError = 4 };

// Only three qpdf codes have a counterpart of their own; all others, damaged files among them,
// count as a format error. A file that needs a password gives 3.
int loadErrorCode(const QPDFExc& e)
{
    switch (e.getErrorCode()) {
    case qpdf_e_system: return fileError;
    case qpdf_e_password: return passwordError;
    case qpdf_e_unsupported: return securityError;
    default: return formatError;
    }
}

// Builds the exception but leaves the throwing to the caller. The name and the number are the only
// parts of the text that vary.
toolbox::error::exception loadError(const std::string& name, int code)
{
    return toolbox::error::exception("Loading file '" + name +
                                     "' failed, CPDFP_Document::LoadDoc() returned error #" +
                                     std::to_string(code));
}

// Inheritable page attributes that an imported page takes from its page tree.
const char* const inheritableKeys[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Copies the values of one source page into a page of `target`.
struct PageValueCopier
{
    QPDF& target;
    // True when the page is copied within one document, where indirect objects can be shared
    // between both pages instead of being copied.
    bool sameDocument;
    // Identifies the source page among the references met while copying. The number has meaning
    // only inside the source document.
    QPDFObjGen sourcePage;
    QPDFObjectHandle newPage;

    // Indirect objects through qpdf's foreign copy (each once per source), direct containers
    // rebuilt, scalars copied. A reference to the source page itself (an annotation's /P) names
    // the new page; a reference to another page of a foreign source becomes null, since the
    // foreign copy would bring that page in as a stray page object.
    QPDFObjectHandle copy(QPDFObjectHandle value) const
    {
        if (value.isIndirect()) {
            if (value.getObjGen() == sourcePage)
                return newPage;
            // Both pages then name the same object, so a later change to it, such as to a shared
            // font, shows on both.
            if (sameDocument)
                return value;
            if (value.isPageObject())
                return QPDFObjectHandle::newNull();
            // qpdf's copy recurses; a graph too deep for it is refused first.
            (void)graph::reachedByCopy(value, {});
            // The data of a copied stream may still be read from the source when the target is
            // written, which is why insertPageAtIndex keeps the source's QPDF.
            return target.copyForeignObject(value);
        }
        // The recursion descends only through direct containers. Indirect values have returned
        // above, so a cycle of references is not followed here.
        if (value.isArray()) {
            QPDFObjectHandle array = QPDFObjectHandle::newArray();
            for (auto& item : value.aitems())
                array.appendItem(copy(item));
            return array;
        }
        if (value.isDictionary()) {
            QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
            for (auto& item : value.ditems())
                dictionary.replaceKey(item.first, copy(item.second));
            return dictionary;
        }
        return value.shallowCopy();
    }
};

// The end of the writer's pipeline chain: it has no next stage and borrows the file, which must
// outlive it.
class FileStreamPipeline : public Pipeline
{
public:
    explicit FileStreamPipeline(QtFileStream& file) : Pipeline("file", nullptr), m_file(file) {}

    void write(unsigned char const* data, size_t length) override
    {
        // A failed block becomes an exception so that writing stops and saveToFile never reaches
        // its commit.
        if (!m_file.writeBlock(reinterpret_cast<const char*>(data), static_cast<qint64>(length)))
            throw std::runtime_error("write failed");
    }
    // Nothing is closed here, because saveToFile commits the file itself once the writer has
    // returned without error.
    void finish() override {}

private:
    QtFileStream& m_file;
};

void configureWriter(QPDFWriter& writer)
{
    // This is a lower bound: a 1.4 document is written as 1.7, while one already marked 2.0 keeps
    // its version.
    writer.setMinimumPDFVersion("1.7");
}

} // namespace

Document::Document() : m_pdf(QPDF::create())
{
    // Warnings are then collected inside qpdf instead of being printed to the error stream.
    m_pdf->setSuppressWarnings(true);
    m_pdf->emptyPDF();
    // A new document names an empty information dictionary from the start.
    m_pdf->getTrailer().replaceKey("/Info",
                                   m_pdf->makeIndirectObject(QPDFObjectHandle::newDictionary()));
    finishConstruction();
}

// The pointer is copied rather than moved into the first argument, because the second still uses
// it and the order of evaluation is not fixed.
Document::Document(std::shared_ptr<QPDF> pdf) : Document(pdf, pdf->getAllPages().size()) {}

// The count is taken as given. The base class's reset is called by name because the override here
// would create every page at once.
Document::Document(std::shared_ptr<QPDF> pdf, std::size_t pageCount) : m_pdf(std::move(pdf))
{
    // The writer's well-formed output, not yet shared: pages are made when first asked for,
    // and spot colours listed then, which a run of many pages would otherwise pay for at once.
    PDFDocumentBase::resetPagePlaceholders(pageCount);
    m_colorManager =
        std::make_shared<DocumentColorManager>(this, DocumentColorManager::eScan::WhenAsked);
}

Document::Document(const std::string& path) : m_filename(path)
{
    // The stream is created before load enters its try block, so an error in opening the file
    // reaches the caller with its own text instead of a load error code.
    load(std::make_shared<QtFileStream>(path, QIODevice::ReadOnly));
}

Document::Document(const QByteArray& bytes, const std::string& name) : m_filename(name)
{
    load(std::make_shared<QtMemoryStream>(bytes, name));
}

Document::~Document()
{
    // The colour manager holds a plain pointer to this document, so it is let go while the members
    // it uses still exist, and the pages follow.
    m_colorManager.reset();
    PDFDocumentBase::resetPagePlaceholders(0);
}

void Document::load(std::shared_ptr<InputSource> source)
{
    m_pdf = QPDF::create();
    m_pdf->setSuppressWarnings(true);
    try {
        // No password is ever given: a file that needs one fails.
        m_pdf->processInputSource(source, "");
        // qpdf lists the pages recursively.
        const int depth = graph::pageTreeDepth(*m_pdf);
        // The depth is measured before the first getAllPages call, since running out of stack
        // there could not be caught. The exception thrown here lands in the general handler below
        // and is reported as format error 2.
        if (depth > graph::maxPageTreeDepth)
            throw std::runtime_error("the page tree is nested " + std::to_string(depth) +
                                     " levels deep");
        (void)m_pdf->getAllPages();
    } catch (const QPDFExc& e) {
        TOOLBOX_LOG_WARNING << "Cannot load '" << m_filename << "': " << e.what();
        // QPDFExc derives from std::runtime_error, so its handler must come before the general
        // one, or a missing password would be reported as 2 instead of 3.
        throw loadError(m_filename, loadErrorCode(e));
    } catch (const std::exception& e) {
        TOOLBOX_LOG_WARNING << "Cannot load '" << m_filename << "': " << e.what();
        throw loadError(m_filename, formatError);
    }
    // getWarnings hands over the collected list and empties it, so the list is kept in a local for
    // both the count and the first message.
    const auto warnings = m_pdf->getWarnings();
    if (!warnings.empty())
        TOOLBOX_LOG_WARNING << "'" << m_filename << "' is damaged and was repaired on load ("
                            << static_cast<int>(warnings.size())
                            << " warnings), first: " << warnings.front().what();
    finishConstruction();
}

// Needs a complete m_pdf. The page list is read first because it sizes the placeholders, and the
// colour manager comes last because its scan reads page dictionaries through this object.
void Document::finishConstruction()
{
    std::size_t count = 0;
    try {
        count = m_pdf->getAllPages().size();
    } catch (const std::exception& e) {
        TOOLBOX_LOG_WARNING << "Cannot read the pages of '" << m_filename << "': " << e.what();
        throw loadError(m_filename, formatError);
    }
    resetPagePlaceholders(count);
    m_colorManager = std::make_shared<DocumentColorManager>(this);
}

std::string Document::getFilename() const
{
    return m_filename;
}

// The handle refers to the live page object, not to a copy, so a change made through it changes
// the document.
QPDFObjectHandle Document::pageDictionary(std::size_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    const auto& pages = m_pdf->getAllPages();
    if (index >= pages.size())
        return QPDFObjectHandle::newNull();
    return pages[index];
}

void Document::resetPagePlaceholders(std::size_t count)
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    PDFDocumentBase::resetPagePlaceholders(count);
    auto& pages = pagePlaceholders();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // A slot that already holds a page keeps it; only empty ones are filled.
        if (pages[i])
            continue;
        initializePagePointer(pages[i], i);
        // The answer is not used. Asking here makes an error in the answer surface while the pages
        // are being made.
        pages[i]->hasAnnotations();
    }
}

void Document::initializePagePointer(std::shared_ptr<PDFPageBase>& placeholder,
                                     std::size_t index) const
{
    // The method is const so that a page can also be made on a read-only request, while Page takes
    // a non-const document. The page is given a plain pointer and does not own the document.
    placeholder = std::make_shared<Page>(const_cast<Document*>(this), index);
}

// The caller holds the backend mutex. Empty slots are skipped, since they receive their index when
// they are initialised. After page 1 of four is removed, the pages numbered 2 and 3 become 1 and
// 2.
void Document::renumberPages()
{
    auto& pages = pagePlaceholders();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i])
            pages[i]->setPageIndex(i);
}

// Copies a page into this document; the page object passed in stays with its own document. Valid
// positions run from 0 to the page count inclusive. The placeholder list changes only after qpdf
// has accepted the page, so a failure leaves it as it was.
void Document::insertPageAtIndex(std::shared_ptr<IPDFPage> page, int index)
{
    // Only pages of this backend have a qpdf dictionary to copy, so either cast failing refuses
    // the page.
    auto* sourcePage = dynamic_cast<Page*>(page.get());
    auto* source = sourcePage ? dynamic_cast<Document*>(sourcePage->document()) : nullptr;
    if (!source)
        throw toolbox::error::exception("Failed to insert page into the document.");

    const bool same = source == this;
    // std::lock takes both mutexes without deadlock even when another thread copies between the
    // same two documents in the opposite direction. Within one document a single lock is enough.
    std::unique_lock<std::recursive_mutex> lockThis(backendMutex(), std::defer_lock);
    std::unique_lock<std::recursive_mutex> lockSource(source->backendMutex(), std::defer_lock);
    if (same)
        lockThis.lock();
    else
        std::lock(lockThis, lockSource);

    const std::size_t count = pagePlaceholders().size();
    if (index < 0 || static_cast<std::size_t>(index) > count)
        throw toolbox::error::exception("Failed to insert page into the document.");

    try {
        // The source page is found by its current index, so the copy relies on renumberPages
        // having kept that number right.
        QPDFObjectHandle sourceDictionary = source->pageDictionary(sourcePage->pageIndex());
        if (!sourceDictionary.isDictionary())
            throw std::runtime_error("source page has no dictionary");

        // The page dictionary is built here, with inherited attributes resolved and every
        // value copied, so the source document is never changed.
        QPDFObjectHandle newPage = m_pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        // The new page is already an indirect object while still empty, so that values copied into
        // it can refer back to it.
        const PageValueCopier copier{*m_pdf, same, sourceDictionary.getObjGen(), newPage};
        for (auto& item : sourceDictionary.ditems()) {
            // The parent link leads into the source's page tree; qpdf sets a new one when the page
            // is added.
            if (item.first == "/Parent")
                continue;
            newPage.replaceKey(item.first, copier.copy(item.second));
        }
        for (const char* key : inheritableKeys) {
            if (newPage.hasKey(key))
                continue;
            // A value on the page itself wins over an inherited one. The new parent would not
            // supply the old parent's values, so they are written onto the page. Adding 1 steps
            // past the slash: "/Rotate" is looked up as "Rotate".
            QPDFObjectHandle inherited = api::getInheritedPageAttr(sourceDictionary, key + 1);
            if (!inherited.isNull())
                newPage.replaceKey(key, copier.copy(inherited));
        }
        newPage.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));

        const auto& pages = m_pdf->getAllPages();
        // addPageAt needs an existing page as its anchor, so an empty document is handled apart.
        // With three pages, index 3 goes after the last page and index 1 goes before the page now
        // at 1.
        if (pages.empty())
            m_pdf->addPage(newPage, true);
        else if (static_cast<std::size_t>(index) == pages.size())
            m_pdf->addPageAt(newPage, false, pages.back());
        else
            m_pdf->addPageAt(newPage, true, pages[index]);
    } catch (const std::exception& e) {
        TOOLBOX_LOG_WARNING << "Cannot import page: " << e.what();
        throw toolbox::error::exception("Failed to insert page into the document.");
    }

    // Sharing ownership keeps the source's QPDF alive even after its Document is gone. The search
    // lists each source once, however many pages come from it.
    if (!same && std::find(m_importSources.begin(), m_importSources.end(), source->m_pdf) ==
                     m_importSources.end())
        m_importSources.push_back(source->m_pdf);
    auto& placeholders = pagePlaceholders();
    // The slot starts empty and stands for the new page until a page object is made for it.
    placeholders.insert(placeholders.begin() + index, nullptr);
    renumberPages();
}

void Document::removePageAtIndex(std::size_t index)
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    auto& placeholders = pagePlaceholders();
    if (index >= placeholders.size())
        throw std::runtime_error("Requested page index is out of bounds");
    // The tree is changed before the list, so if qpdf throws, the placeholders still match the
    // pages.
    m_pdf->removePage(m_pdf->getAllPages().at(index));
    placeholders.erase(placeholders.begin() + static_cast<std::ptrdiff_t>(index));
    renumberPages();
}

// A missing dictionary, a missing key or a value of another kind, such as an array, gives an empty
// string. String bytes are returned as stored, without conversion.
std::string Document::getValueFromInfoDictionary(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    QPDFObjectHandle info = m_pdf->getTrailer().getKey("/Info");
    if (!info.isDictionary())
        return std::string();
    QPDFObjectHandle value = info.getKey("/" + key);
    std::string text;
    if (value.isString())
        text = value.getStringValue();
    else if (value.isName())
        text = value.getName().substr(1);
    else if (value.isBool())
        text = value.getBoolValue() ? "true" : "false";
    else if (value.isInteger() || value.isReal())
        text = value.unparse();
    // The text ends at the first zero byte: "ab", a zero and "cd" come back as "ab".
    const auto zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

// The caller holds the backend mutex. A missing catalog, a value that is not a stream and an error
// while looking all give the same null object.
QPDFObjectHandle Document::metadataStream() const
{
    try {
        QPDFObjectHandle root = m_pdf->getTrailer().getKey("/Root");
        if (!root.isDictionary())
            return QPDFObjectHandle::newNull();
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        return metadata.isStream() ? metadata : QPDFObjectHandle::newNull();
    } catch (const std::exception&) {
        return QPDFObjectHandle::newNull();
    }
}

void Document::readMetadata(std::vector<std::uint8_t>& out, bool decoded) const
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    // Clearing first means that earlier contents of the buffer cannot be mistaken for metadata on
    // the early return.
    out.clear();
    QPDFObjectHandle metadata = metadataStream();
    if (!metadata.isStream())
        return;
    try {
        // The generalized level undoes general-purpose filters such as Flate; the raw form returns
        // the bytes as they are stored.
        const auto data = decoded ? metadata.getStreamData(qpdf_dl_generalized)
                                  : metadata.getRawStreamData();
        out.assign(data->getBuffer(), data->getBuffer() + data->getSize());
    } catch (const std::exception& e) {
        // A packet that cannot be read or decoded counts as none.
        TOOLBOX_LOG_WARNING << "Cannot read the XMP metadata of '" << m_filename
                            << "': " << e.what();
        out.clear();
    }
}

void Document::readXMPData(std::vector<std::uint8_t>& out) const
{
    readMetadata(out, false);
}

void Document::readXMPPacket(std::vector<std::uint8_t>& out) const
{
    readMetadata(out, true);
}

std::shared_ptr<IPDFDocumentColorManager> Document::getColorManager()
{
    return m_colorManager;
}

void Document::saveToFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    // Opened outside the try block, so an open error keeps its own message. The file is declared
    // before the pipeline and the writer, and so outlives both.
    QtFileStream file(path, QIODevice::WriteOnly);
    try {
        FileStreamPipeline pipeline(file);
        QPDFWriter writer(*m_pdf);
        configureWriter(writer);
        writer.setOutputPipeline(&pipeline);
        writer.write();
    } catch (const std::exception& e) {
        TOOLBOX_LOG_ERROR << "Cannot save '" << path << "': " << e.what();
        throw toolbox::error::exception("Failed to save file '" + path + "'");
    }
    // Only this step replaces the target; on the error paths above it is not reached.
    if (!file.commit())
        throw toolbox::error::exception("Failed to save file '" + path + "'");
}

QByteArray Document::saveToBytes()
{
    std::lock_guard<std::recursive_mutex> lock(backendMutex());
    try {
        QPDFWriter writer(*m_pdf);
        configureWriter(writer);
        writer.setOutputMemory();
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        // QByteArray takes its size as an int, so output above 2147483647 bytes is refused before
        // the cast below could change the number.
        if (buffer->getSize() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::runtime_error("document too large for memory");
        // This constructor copies the bytes, so the result does not depend on the writer's buffer.
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                          static_cast<int>(buffer->getSize()));
    } catch (const std::exception& e) {
        TOOLBOX_LOG_ERROR << "Cannot write '" << m_filename << "' to memory: " << e.what();
        throw toolbox::error::exception("Failed to save file '" + m_filename + "'");
    }
}

} // namespace pdf::backend
