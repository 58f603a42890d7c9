#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pdf {
class IPDFPage;
}

namespace pdf::backend {

class Document;
class PageContentStore;

// The writer's record of one source document.
struct DocumentInput
{
    // Kept so the source outlives every use the writer makes of it.
    std::shared_ptr<QPDF> source;
    // Source page dictionary → its Form XObject in the output.
    std::map<QPDFObjGen, QPDFObjGen> forms;
    // Source objects that were copied into the output (page and page-tree nodes never are).
    std::set<QPDFObjGen> copied;
    // Optional-content groups among the copied objects, in ascending source object number,
    // with their copies in the output.
    std::map<QPDFObjGen, QPDFObjGen> copiedGroups;
    // Source group → on (true) or off (false) in the source's default configuration.
    std::map<QPDFObjGen, bool> groupStates;
    // The default state of groups the source lists in neither "ON" nor "OFF".
    bool baseStateOn = true;
};

// Turns pages of source documents into Form XObjects of one output document: one form per
// source document and page however often it is placed, with the page's decoded content, its
// media box as BBox and its resources copied. Copies go through qpdf's foreign-object copy, so
// each source object is copied at most once and every reference in a copy points at a copy or
// at null (page and page-tree nodes are never copied). Stream data of copies is read from the
// source when it is copied, so the output does not depend on the sources afterwards.
//
// Used by the one thread that writes the output; each source is read under its backend lock.
class SourcePageForms
{
public:
    // With `contents`, the forms' content is kept in that store's temporary file instead of in
    // memory.
    explicit SourcePageForms(QPDF& output, std::shared_ptr<PageContentStore> contents = nullptr);

    // The form of `page` in the output, made on first request. Throws toolbox::error::exception
    // for a page of a document of another backend and for page content that cannot be read.
    QPDFObjGen formForPage(const IPDFPage& page);
    // The transparency group ("Group") of a page that formForPage took, copied into the output;
    // null when it has none.
    QPDFObjectHandle pageGroup(const IPDFPage& page);

    // Replaces the catalog's "OCProperties" with the optional-content groups that placed pages
    // use: every copied group in "OCGs" and "Order", and in "ON" or "OFF" as the source's
    // default configuration has it. Made afresh on every call.
    void writeOptionalContent();

private:
    DocumentInput& inputFor(Document& document);
    QPDFObjectHandle makeForm(DocumentInput& input, QPDFObjectHandle page, const IPDFPage& info);
    std::string pageContent(QPDFObjectHandle page, const IPDFPage& info);
    // A copy of a source value for the output: direct containers rebuilt, indirect objects
    // copied by qpdf, page and page-tree nodes replaced by null.
    QPDFObjectHandle copyValue(DocumentInput& input, QPDFObjectHandle value, int depth);
    // Records the source objects a copy of `root` takes along; returns the groups among them
    // that were not copied before. Throws toolbox::error::exception for a graph nested too
    // deeply for qpdf's recursive copy, recording nothing.
    std::vector<QPDFObjGen> recordReachable(DocumentInput& input, QPDFObjectHandle root);

    QPDF& m_output;
    std::shared_ptr<PageContentStore> m_contents;
    std::map<std::string, DocumentInput> m_inputs;
};

} // namespace pdf::backend
