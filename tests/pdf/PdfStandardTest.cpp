/*
 * Checks how a PDF's standard, such as PDF/X-4, is named and detected, and how the XML path
 * helpers look up nodes. The detection tests build a one-page file from an XMP body and an
 * optional info entry, load it through the backend and compare the reported name. The formatting
 * and path tests call their functions directly on small inputs, so a failure there can be told
 * apart from one in loading.
 */
#include "pdf/PdfStandard.h"

#include "pdf/XmlPath.h"
#include "pdf/backend/Library.h"
#include "pdf/IPDFDocument.h"

#include <gtest/gtest.h>

#include "support/PdfBuilder.h"

namespace {

// An empty body leaves the file without an XMP packet and an empty version leaves it without the
// info entry, so each source can be tested alone. With xml false the body is stored as it is, with
// no packet wrapper around it.
std::string standardOf(const std::string& rdfBody, bool compressed = false,
                       const std::string& infoVersion = std::string(), bool xml = true)
{
    pdftest::PdfBuilder builder;
    builder.addPage();
    if (!rdfBody.empty())
        builder.setXmp(xml ? pdftest::xmpPacket(rdfBody) : rdfBody, compressed);
    if (!infoVersion.empty())
        builder.setInfo("GTS_PDFXVersion", QPDFObjectHandle::newString(infoVersion));
    // The library and the document are temporaries that live until the end of this statement, so
    // the result has to leave as a string of its own.
    return pdf::backend::Library().loadDocument(builder.bytes(), "x.pdf")->pdfStandard();
}

// Returns two descriptions: the first carries the property values as attributes, the second
// declares the schema with its namespace, prefix and property names. Passing empty values gives a
// schema that is declared but has nothing to read.
std::string extensionSchema(const std::string& uri, const std::string& prefix,
                            const std::string& propertyNames, const std::string& values)
{
    std::string properties;
    for (const char* name : {"part", "conformance", "a", "b"})
        if (propertyNames.find(name) != std::string::npos)
            properties += "<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>" +
                          std::string(name) + "</pdfaProperty:name></rdf:li>";
    return "<rdf:Description rdf:about=\"\" " + values + "/>"
           "<rdf:Description rdf:about=\"\"><pdfaExtension:schemas><rdf:Bag>"
           "<rdf:li rdf:parseType=\"Resource\"><pdfaSchema:namespaceURI>" + uri +
           "</pdfaSchema:namespaceURI><pdfaSchema:prefix>" + prefix +
           "</pdfaSchema:prefix><pdfaSchema:property><rdf:Seq>" + properties +
           "</rdf:Seq></pdfaSchema:property></rdf:li></rdf:Bag></pdfaExtension:schemas>"
           "</rdf:Description>";
}

} // namespace

// A lone value that already begins with the standard's name, in either case, is kept as written;
// otherwise the name and a hyphen go in front, so X-1a:2001 becomes PDF/X-X-1a:2001. Part and
// conformance are joined by a dot, giving PDF/A-2.B. Two properties that are neither leave the
// bare standard name, as does an empty map.
TEST(PdfStandard, FormatTable)
{
    struct Case
    {
        QMap<QString, QString> properties;
        const char* standard;
        std::string expected;
    };
    const Case cases[] = {
        {{{"v", "PDF/X-4"}}, "PDF/X", "PDF/X-4"},
        {{{"v", "pdf/x-4"}}, "PDF/X", "pdf/x-4"},
        {{{"v", "X-1a:2001"}}, "PDF/X", "PDF/X-X-1a:2001"},
        {{{"part", "2"}, {"conformance", "B"}}, "PDF/A", "PDF/A-2.B"},
        {{{"conformance", "B"}, {"x", "y"}}, "PDF/A", "PDF/A-B"},
        {{{"a", "1"}, {"b", "2"}}, "PDF/X", "PDF/X"},
        {{}, "PDF/E", "PDF/E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pdf::formatPdfStandardName(c.properties, c.standard), c.expected);
    }
}

TEST(PdfStandard, FromXmpPacketsAndInfoDictionary)
{
    const std::string pdfa = "http://www.aiim.org/pdfa/ns/id/";
    const std::string pdfx = "http://www.npes.org/pdfx/ns/id/";
    struct Case
    {
        const char* label;
        std::string body;
        std::string info;
        std::string expected;
    };
    // Version elements are read directly, while the extension rows need both a declared property
    // and its value: part="1" gives PDF/A-1, but a declaration without a value still gives PDF/A.
    // The version written as an attribute is not recognised, so those rows yield the info entry
    // or, without one, an empty string.
    const Case cases[] = {
        {"PDF/X element", "<rdf:Description><pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>", "", "PDF/X-4"},
        {"lower case kept", "<rdf:Description><pdfxid:GTS_PDFXVersion>pdf/x-4</pdfxid:GTS_PDFXVersion></rdf:Description>", "", "pdf/x-4"},
        {"version without name", "<rdf:Description><pdfxid:GTS_PDFXVersion>X-1a:2001</pdfxid:GTS_PDFXVersion></rdf:Description>", "", "PDF/X-X-1a:2001"},
        {"PDF/E element", "<rdf:Description><pdfe:ISO_PDFEVersion>PDF/E-1</pdfe:ISO_PDFEVersion></rdf:Description>", "", "PDF/E-1"},
        {"PDF/A extension, part and conformance",
         extensionSchema(pdfa, "pdfaid", "part conformance", "pdfaid:part=\"2\" pdfaid:conformance=\"B\""), "", "PDF/A-2.B"},
        {"PDF/A extension, part only", extensionSchema(pdfa, "pdfaid", "part", "pdfaid:part=\"1\""), "", "PDF/A-1"},
        {"PDF/A extension, no value found", extensionSchema(pdfa, "pdfaid", "part", ""), "", "PDF/A"},
        {"PDF/X extension, two other properties",
         extensionSchema(pdfx, "pdfxid", "a b", "pdfxid:a=\"1\" pdfxid:b=\"2\""), "", "PDF/X"},
        {"attribute form not recognised, info decides",
         "<rdf:Description pdfxid:GTS_PDFXVersion=\"PDF/X-4\"/>", "PDF/X-3:2003", "PDF/X-3:2003"},
        {"attribute form, nothing else", "<rdf:Description pdfxid:GTS_PDFXVersion=\"PDF/X-4\"/>", "", ""},
        {"no XMP, info version", "", "PDF/X-3:2003", "PDF/X-3:2003"},
        {"no XMP, no info", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(standardOf(c.body, false, c.info), c.expected);
    }
}

TEST(PdfStandard, CompressedPacketsAreDecoded)
{
    const std::string body =
        "<rdf:Description><pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>";
    EXPECT_EQ(standardOf(body, true), "PDF/X-4");
}

TEST(PdfStandard, BytesThatAreNotXmlCountAsNoPacket)
{
    // The body is not empty, so a packet is written, but it cannot be parsed. Detection must
    // neither fail nor stop there: the result is empty without an info entry and the info version
    // with one.
    EXPECT_EQ(standardOf("\x01\x02 not xml <<<", false, "", false), "");
    EXPECT_EQ(standardOf("\x01\x02 not xml <<<", false, "PDF/X-1a", false), "PDF/X-1a");
}

TEST(XmlPath, PathLookups)
{
    // The first b has one c and the second has two. The d element has both an attribute and a
    // child named k, and e has just the attribute, which makes the precedence between them
    // visible.
    const std::string text = "<a><b id=\"1\"><c>one</c></b><b><c>two</c><c>three</c></b>"
                             "<d k=\"attr\"><k>child</k></d><e k=\"only\"/></a>";
    const QDomDocument document =
        pdf::xml::DocumentFromBuffer(std::vector<std::uint8_t>(text.begin(), text.end()));
    const QDomNode root = document.documentElement();

    // Steps are matched against children of the start node. The same three c elements are
    // therefore b/c from the root element but a/b/c from the document node. An empty step, as in
    // b//c, matches nothing.
    EXPECT_EQ(pdf::xml::PathElements(root, "b/c").size(), 3);
    EXPECT_EQ(pdf::xml::PathElements(document, "a/b/c").size(), 3);
    EXPECT_TRUE(pdf::xml::PathElements(root, "b//c").isEmpty());
    EXPECT_TRUE(pdf::xml::PathElements(root, "a").isEmpty()) << "the node itself never matches";
    EXPECT_EQ(pdf::xml::TextValue(pdf::xml::PathOne(root, "b/c")), "one");
    EXPECT_TRUE(pdf::xml::PathOne(root, "x/y").isNull());

    // The stop flag skips the remaining siblings only at the last depth.
    const auto firstOfEach = pdf::xml::PathElements(root, "b/c", [](QDomElement&, bool& stop) {
        stop = true;
        return true;
    });
    // The first b yields "one" and the second yields "two" before stopping, so "three" is skipped
    // and two elements remain. A stop that ended the whole walk would leave one.
    ASSERT_EQ(firstOfEach.size(), 2);
    EXPECT_EQ(pdf::xml::TextValue(firstOfEach[1]), "two");

    // A child element takes precedence over an attribute of the same name. The flag in the pair
    // tells a missing item from one that is present but empty.
    EXPECT_EQ(pdf::xml::ItemOrAttributeValue(pdf::xml::PathOne(root, "d"), "k"),
              std::make_pair(true, QString("child")));
    EXPECT_EQ(pdf::xml::ItemOrAttributeValue(pdf::xml::PathOne(root, "e"), "k"),
              std::make_pair(true, QString("only")));
    EXPECT_EQ(pdf::xml::ItemOrAttributeValue(pdf::xml::PathOne(root, "e"), "z"),
              std::make_pair(false, QString()));
    EXPECT_EQ(pdf::xml::TextValue(pdf::xml::PathOne(root, QStringList{"b", "c"})), "one");
    EXPECT_TRUE(pdf::xml::PathOne(root, QStringList{"b", "z"}).isNull());
}
