#pragma once

#include "pdf/PDFDocumentBase.h"
#include "pdf/backend/PageCopyCache.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

namespace pdf::backend {

class DocumentColorManager;

// A PDF document over qpdf. Loaded documents make and initialise every page and their colour
// manager (with its separation scan) while they are constructed, before they can be shared.
//
// Every use of the QPDF object goes under backendMutex(); code outside the class that touches
// getDocument() or page dictionaries takes it too.
class Document : public pdf::PDFDocumentBase
{
public:
    // A new empty PDF: no pages, empty file name.
    Document();
    // Wraps a document that already exists (the writer's finished output, which no other
    // thread sees yet): its pages are made, and its spot colours listed, when first asked for.
    explicit Document(std::shared_ptr<QPDF> pdf);
    // The same when the page count is known (a written file whose pages qpdf has not read).
    Document(std::shared_ptr<QPDF> pdf, std::size_t pageCount);
    // Opens the file at `path` (UTF-8). Throws std::runtime_error "Can't open file <path>" when
    // it cannot be opened and toolbox::error::exception "Loading file '<path>' failed,
    // CPDFP_Document::LoadDoc() returned error #<code>" when it cannot be loaded (1 file,
    // 2 format, 3 password, 4 security handler); a page's own error when a page is malformed.
    explicit Document(const std::string& path);
    // The same over bytes in memory; `name` stands for the file name.
    Document(const QByteArray& bytes, const std::string& name);
    ~Document() override;

    std::string getFilename() const override;
    void insertPageAtIndex(std::shared_ptr<IPDFPage> page, int index) override;
    void removePageAtIndex(std::size_t index) override;
    std::string getValueFromInfoDictionary(const std::string& key) const override;
    void readXMPData(std::vector<std::uint8_t>& out) const override;
    std::shared_ptr<IPDFDocumentColorManager> getColorManager() override;

    void resetPagePlaceholders(std::size_t count) override;
    void initializePagePointer(std::shared_ptr<PDFPageBase>& placeholder,
                               std::size_t index) const override;

    // Writes the whole document to `path` through a temporary file in the target folder that
    // replaces the target only on success. Throws std::runtime_error "Can't open file <path>"
    // or toolbox::error::exception "Failed to save file '<path>'".
    void saveToFile(const std::string& path);
    // The whole document as bytes.
    QByteArray saveToBytes();

    std::shared_ptr<QPDF> getDocument() const { return m_pdf; }
    std::shared_ptr<DocumentColorManager> colorManager() const { return m_colorManager; }
    // The page dictionary at `index`; a null object when there is none.
    QPDFObjectHandle pageDictionary(std::size_t index) const;
    // The one-page copies the rasteriser draws pages from; released with the document.
    PageCopyCache& pageCopies() const { return m_pageCopies; }

protected:
    void readXMPPacket(std::vector<std::uint8_t>& out) const override;

private:
    void load(std::shared_ptr<InputSource> source);
    void finishConstruction();
    QPDFObjectHandle metadataStream() const;
    // The catalog's Metadata stream, raw or decoded through its filters; empty when none.
    void readMetadata(std::vector<std::uint8_t>& out, bool decoded) const;
    void renumberPages();

    std::shared_ptr<QPDF> m_pdf;
    std::shared_ptr<DocumentColorManager> m_colorManager;
    std::string m_filename;
    // Sources of imported pages: their stream data is read when this document is written.
    std::vector<std::shared_ptr<QPDF>> m_importSources;
    // Last, so it goes first: the copies do not depend on the rest.
    mutable PageCopyCache m_pageCopies;
};

} // namespace pdf::backend
