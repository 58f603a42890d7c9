#pragma once

#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"
#include "pdf/RectTemplate.h"
#include "pdf/ScanStats.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace pdf::backend {

class FormPages;

// A page that a writer wrote as a form of its own output: placing it names that form.
class FormPage final : public IPDFPage
{
public:
    FormPage(FormPages* document, std::size_t index, const RectTemplate<double>& box, int form)
        : m_document(document), m_index(index), m_box(box), m_form(form)
    {
    }

    const IPDFDocument* document() const override;
    IPDFDocument* document() override;
    void preload() const override {}
    std::size_t pageIndex() const override { return m_index; }
    RectTemplate<double> getBox(ePageBoxType) const override { return m_box; }
    int getRotation() const override { return 0; }
    double getRastersWeight() const override { return 0; }
    bool hasAnnotations() const override { return false; }

    // The form's object number in the file the writer writes.
    int form() const { return m_form; }
    const void* owner() const;

private:
    FormPages* m_document;
    std::size_t m_index;
    RectTemplate<double> m_box;
    int m_form;
};

// The pages a writer wrote as forms, in order (IPDFOStream::beginFormPages). Only what the
// imposition and the sheet writing read is there: the count, the pages and the mutex. A form is
// kept as its object number and the index of its box among the few distinct ones, so that a run
// of any length holds a few bytes per page; the pages are made when asked for.
class FormPages final : public IPDFDocument
{
public:
    explicit FormPages(const void* owner) : m_owner(owner) {}

    std::string documentId() override { return {}; }
    std::string getFilename() const override { return {}; }
    std::size_t pageCount() const override { return m_pages.size(); }
    // Throws toolbox::error::exception "Requested page index is out of bounds".
    std::shared_ptr<IPDFPage> page(std::size_t index) const override;
    // Pages are added by the writer only; these throw toolbox::error::exception.
    void insertPageAtIndex(std::shared_ptr<IPDFPage> page, int index) override;
    void removePageAtIndex(std::size_t index) override;
    std::string getValueFromInfoDictionary(const std::string&) const override { return {}; }
    void readXMPData(std::vector<std::uint8_t>& out) const override { out.clear(); }
    std::shared_ptr<IPDFDocumentColorManager> getColorManager() override { return nullptr; }
    std::string pdfStandard() const override { return {}; }
    std::mutex& mutex() override { return m_mutex; }
    bool allPagesScanned() const override { return true; }
    ScanStats& scanStats() override { return m_stats; }
    bool scanNextNPages(int) const override { return false; }

    // `form` is the form's object number in the writer's file.
    void add(const RectTemplate<double>& box, int form);
    // The writer whose output holds the forms.
    const void* owner() const { return m_owner; }

private:
    struct Entry
    {
        std::uint32_t form;
        std::uint32_t box;
    };

    const void* m_owner;
    std::deque<Entry> m_pages;
    std::vector<RectTemplate<double>> m_boxes;
    std::mutex m_mutex;
    ScanStats m_stats;
};

} // namespace pdf::backend
