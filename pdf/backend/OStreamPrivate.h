#pragma once

#include "pdf/backend/Deflater.h"
#include "pdf/backend/OStream.h"
#include "pdf/backend/OutputColor.h"
#include "pdf/backend/PageObject.h"
#include "pdf/backend/StreamedOutput.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pdf {
class Color;
}

namespace pdf::backend {

class FormPages;
class OutputObjects;
class PageBuilder;
class PageContentStore;
class SourcePageForms;

// The writer's state, shared with the page builders of its recorders. Internal to the writer:
// nothing outside pdf/backend includes this header.
struct OStream::Private
{
    struct OpenPage
    {
        QPDFObjectHandle dictionary;
        std::vector<std::unique_ptr<PageObject>> objects;
        // Forms of this output's file that the page places.
        StreamedOutput::StandIns standIns;
    };

    std::string name;
    std::shared_ptr<Document> output;
    std::shared_ptr<QPDF> pdf;
    std::shared_ptr<DocumentColorManager> colors;
    // The page the writer itself builds.
    std::unique_ptr<PageBuilder> builder;
    std::unique_ptr<SourcePageForms> forms;
    std::unique_ptr<OutputObjects> objects;
    // Pages of a file run go to the file as they end; pages of a run in memory stay in the
    // document with their content in the store, which also holds placed pages' content.
    std::unique_ptr<StreamedOutput> streamed;
    std::shared_ptr<PageContentStore> contents;
    OutputColor black;
    // Direct values many page dictionaries hold; never changed once shared.
    QPDFObjectHandle pageType;
    QPDFObjectHandle rotations[4];
    // Guards the document and everything above that makes or finds its objects while page
    // recorders run on other threads.
    std::recursive_mutex mutex;
    // Pages written as forms from beginFormPages on; null before.
    std::shared_ptr<FormPages> formPages;
    bool pagesAsForms = false;
    // Form XObjects of shapes and their resource names, by key and fill rule.
    std::map<std::pair<std::uint64_t, int>, std::pair<QPDFObjectHandle, std::string>> shapeForms;
    Deflater deflater;

    Private();
    ~Private();

    void requireDocument() const;

    void requirePage(const char* operation) const;
    // Saves a file target (its page count in `pageCount`) and lets the document go; returns the
    // document of a target in memory, null for a file.
    std::shared_ptr<QPDF> finish(std::size_t& pageCount);

    static RectTemplate<double> boxOf(QPDFObjectHandle array);

    // An empty content stream, compressed.
    static std::vector<unsigned char> emptyContent();

    // Adds a finished page with its compressed content (none when null), on the writer's thread.
    void appendPage(QPDFObjectHandle dictionary, const std::vector<unsigned char>* content,
                    const StreamedOutput::StandIns& standIns);

    // The colour written into the output; null for a null colour.
    OutputColor convert(const std::shared_ptr<Color>& color);
};

} // namespace pdf::backend
