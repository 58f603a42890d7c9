/*
 * Exercises how a writer turns placed source pages into form XObjects. The tests build or load
 * source PDFs, place their pages with a matrix and a clip between beginPage and endPage, finalize
 * the writer and parse the output again to inspect its objects. They cover sharing of forms and of
 * copied resources, optional content lists, saving over a source file, and placements that must
 * leave no trace. Much of the checking compares object numbers, because two equal-looking copies
 * would pass a comparison of content alone.
 */
#include "pdf/backend/SourcePageForms.h"

#include "WriterFixtures.h"
#include "../support/PdfBuilder.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/Document.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace writerfixtures;
using pdftest::toBytes;

namespace {

// The name "MEMORY" keeps the output in memory; the tests that need a file on disk pass its path
// instead.
std::shared_ptr<pdf::IPDFOStream> newWriter(const std::string& name = "MEMORY")
{
    return pdf::backend::Library().createOStream(name);
}

// The outline of a 100 x 50 source page, left open: the last point does not repeat the first. The
// writer is expected to emit it as a plain rectangle.
const std::vector<pdf::PointTemplate<double>> clip100x50{{0, 0}, {0, 50}, {100, 50}, {100, 0}};

// The default matrix halves the page and moves it by 10, so a 100 x 50 page lands on (10, 10) to
// (60, 35), inside the clip.
void place(pdf::IPDFOStream& writer, std::shared_ptr<pdf::IPDFPage> page,
           const pdf::Transform2D& m = {0.5, 0, 0, 0.5, 10, 10})
{
    pdf::OStreamPageParamsEx p;
    p.page = std::move(page);
    p.transform = m;
    p.clipPolygon = clip100x50;
    writer.addPageFreeform(p);
}

std::string streamData(QPDFObjectHandle stream)
{
    // Decodes every filter qpdf can, so comparisons do not depend on how the writer compressed the
    // stream.
    auto buffer = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// Every form XObject of the output, by object number.
std::vector<QPDFObjectHandle> forms(QPDF& pdf)
{
    std::vector<QPDFObjectHandle> result;
    // Walks the file's objects and not the page resources, so a duplicate form that no page uses
    // is found as well. The isName test comes first because a stream without /Subtype yields null
    // here.
    for (QPDFObjectHandle object : pdf.getAllObjects())
        if (object.isStream() && object.getDict().getKey("/Subtype").isName() &&
            object.getDict().getKey("/Subtype").getName() == "/Form")
            result.push_back(object);
    return result;
}

int countOfType(QPDF& pdf, const std::string& type)
{
    int count = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        // A stream keeps its /Type in its attached dictionary, so that is looked at in place of
        // the stream itself.
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        if (dictionary.isDictionary() && dictionary.getKey("/Type").isName() &&
            dictionary.getKey("/Type").getName() == type)
            ++count;
    }
    return count;
}

// Ends the writer, so pages must be closed before the call. A failed qpdf check is recorded with
// its report, but the bytes are still returned and the test goes on.
QByteArray finish(pdf::IPDFOStream& writer)
{
    const QByteArray bytes = bytesOf(writer.finalizeAndReturnDocument());
    QString report;
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();
    return bytes;
}

} // namespace

TEST(SourcePageForms, OneFormPerSourcePageHoweverOftenPlaced)
{
    // The two pages differ in colour and position, so their forms can be told apart.
    auto source = loadDocument(makePdf({{100, 50, 0, "0 0 1 rg 0 0 50 50 re f"},
                                        {100, 50, 0, "1 0 0 rg 50 0 50 50 re f"}}));
    auto writer = newWriter();
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    place(*writer, source->page(0));
    place(*writer, source->page(0));
    writer->endPage();
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    place(*writer, source->page(1));
    place(*writer, source->page(0));
    writer->endPage();
    auto pdf = parseStrict(finish(*writer));

    const auto made = forms(*pdf);
    // Four placements of two source pages, spread over two output pages, give two forms.
    ASSERT_EQ(made.size(), 2u);
    // The clip is written before the cm, so its coordinates are those of the output page and the
    // placement matrix does not scale them.
    const std::string placement = "q 0 0 100 50 re W* n 0.5 0 0 0.5 10 10 cm /FXX1 Do Q\n";
    // Each placement has its own q and Q, which keeps its clip and matrix away from the next one;
    // the whole page is wrapped once more.
    EXPECT_EQ(pageContent(*pdf, 0), "q\n" + placement +
                                        "q 0 0 100 50 re W* n 0.5 0 0 0.5 10 10 cm /FXX2 Do Q\n"
                                        "Q\n");
    QPDFObjectHandle first = pageAt(*pdf, 0).getKey("/Resources").getKey("/XObject");
    // Names are handed out per placement, objects per source page: /FXX1 and /FXX2 are two names
    // for one form.
    EXPECT_EQ(first.getKey("/FXX1").getObjGen(), first.getKey("/FXX2").getObjGen());
    QPDFObjectHandle second = pageAt(*pdf, 1).getKey("/Resources").getKey("/XObject");
    EXPECT_NE(second.getKey("/FXX1").getObjGen(), second.getKey("/FXX2").getObjGen());
    // Numbering starts again on the second page, where source page 0 was placed second. It is
    // therefore /FXX2 there, yet still the object made for the first page.
    EXPECT_EQ(second.getKey("/FXX2").getObjGen(), first.getKey("/FXX1").getObjGen());

    QPDFObjectHandle form = first.getKey("/FXX1");
    EXPECT_EQ(streamData(form), "0 0 1 rg 0 0 50 50 re f");
    // The form takes its /BBox from the source page's media box, unscaled; the matrix is applied
    // only where the form is drawn.
    QPDFObjectHandle bbox = form.getDict().getKey("/BBox");
    ASSERT_EQ(bbox.getArrayNItems(), 4);
    EXPECT_EQ(bbox.getArrayItem(2).getNumericValue(), 100);
    EXPECT_EQ(bbox.getArrayItem(3).getNumericValue(), 50);
    EXPECT_EQ(form.getDict().getKey("/FormType").getIntValue(), 1);
}

// Sharing goes by loaded document, not by equal content. The third placement returns to the first
// document and must find its form again, so the count is 2, neither 1 nor 3.
TEST(SourcePageForms, TwoDocumentsOfTheSameBytesAreTwoSources)
{
    const QByteArray bytes = makePdf({{100, 50, 0, "0 g 0 0 10 10 re f"}});
    auto one = loadDocument(bytes);
    auto two = loadDocument(bytes);
    auto writer = newWriter();
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    place(*writer, one->page(0));
    place(*writer, two->page(0));
    place(*writer, one->page(0));
    writer->endPage();
    auto pdf = parseStrict(finish(*writer));
    EXPECT_EQ(forms(*pdf).size(), 2u);
}

TEST(SourcePageForms, ContentArraysInheritedResourcesAndCopies)
{
    // Page 1: contents as an array of two streams, resources inherited from the page tree,
    // with a reference cycle and an entry that refers to a page. Page 2: no contents and no
    // resources anywhere.
    QPDF source;
    source.emptyPDF();
    QPDFObjectHandle a = source.makeIndirectObject(QPDFObjectHandle::parse("<< /Name /A >>"));
    QPDFObjectHandle b = source.makeIndirectObject(QPDFObjectHandle::parse("<< /Name /B >>"));
    // A and B point at each other, so a copier that does not remember the objects it has already
    // met would never finish.
    a.replaceKey("/Next", b);
    b.replaceKey("/Next", a);
    QPDFObjectHandle first = source.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 50] >>"));
    QPDFObjectHandle contents = QPDFObjectHandle::newArray();
    contents.appendItem(QPDFObjectHandle::newStream(&source, "0 0 1 rg"));
    contents.appendItem(QPDFObjectHandle::newStream(&source, "0 0 10 10 re f"));
    first.replaceKey("/Contents", contents);
    QPDFObjectHandle second = source.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 50] >>"));
    source.addPage(first, false);
    source.addPage(second, false);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/Cycle", a);
    // Followed blindly, this reference would pull the second page, and through its /Parent the
    // whole page tree, into the output.
    properties.replaceKey("/Back", second);
    resources.replaceKey("/Properties", properties);
    // Set on the root of the page tree, so both pages inherit the dictionary and neither has one
    // of its own.
    source.getRoot().getKey("/Pages").replaceKey("/Resources", resources);
    auto document = loadDocument(toBytes(source));

    // Nothing can be inherited here either, unlike for the second page of the document above.
    QPDF bare;
    bare.emptyPDF();
    bare.addPage(bare.makeIndirectObject(
                     QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 50] >>")),
                 false);
    auto withoutResources = loadDocument(toBytes(bare));

    auto writer = newWriter();
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    place(*writer, document->page(0));
    place(*writer, document->page(1));
    place(*writer, withoutResources->page(0));
    writer->endPage();
    auto pdf = parseStrict(finish(*writer));

    QPDFObjectHandle xobjects = pageAt(*pdf, 0).getKey("/Resources").getKey("/XObject");
    QPDFObjectHandle form = xobjects.getKey("/FXX1");
    // A line break follows each part of the array. Joined directly, the parts would read "rg0",
    // which is no operator.
    EXPECT_EQ(streamData(form), "0 0 1 rg\n0 0 10 10 re f\n");
    QPDFObjectHandle copied = form.getDict().getKey("/Resources").getKey("/Properties");
    QPDFObjectHandle cycle = copied.getKey("/Cycle");
    ASSERT_TRUE(cycle.isDictionary());
    EXPECT_EQ(cycle.getKey("/Name").getName(), "/A");
    // A to B and back to A must end at the same object, which shows that the loop was rebuilt and
    // not unrolled into further copies.
    EXPECT_EQ(cycle.getKey("/Next").getKey("/Next").getObjGen(), cycle.getObjGen());
    // A reference to a page is cut, never copied as an object of its own.
    EXPECT_TRUE(copied.getKey("/Back").isNull());
    // The one page is the writer's own; a source page copied by accident would be counted even if
    // the page tree did not list it.
    EXPECT_EQ(countOfType(*pdf, "/Page"), 1);
    EXPECT_EQ(countOfType(*pdf, "/Pages"), 1);

    // The second page inherits the same resources; its copy shares the copied objects.
    QPDFObjectHandle inherited = xobjects.getKey("/FXX2").getDict().getKey("/Resources");
    // Objects are copied once per source document, not once per placed page.
    EXPECT_EQ(inherited.getKey("/Properties").getKey("/Cycle").getObjGen(), cycle.getObjGen());

    QPDFObjectHandle empty = xobjects.getKey("/FXX3");
    // A page without contents still becomes a form, with empty data and an empty /Resources
    // dictionary instead of a missing one.
    EXPECT_EQ(streamData(empty), "");
    ASSERT_TRUE(empty.getDict().getKey("/Resources").isDictionary());
    EXPECT_TRUE(empty.getDict().getKey("/Resources").getKeys().empty());
}

TEST(SourcePageForms, OptionalContentOfPlacedPagesIsListed)
{
    // Groups: On (listed ON, used), Off (listed OFF, used), Unused (listed ON, not used),
    // Unlisted (used, in neither list).
    QPDF source;
    source.emptyPDF();
    auto group = [&](const char* name) {
        return source.makeIndirectObject(QPDFObjectHandle::parse(
            std::string("<< /Type /OCG /Name (") + name + ") >>"));
    };
    QPDFObjectHandle on = group("On"), off = group("Off"), unused = group("Unused"),
                     unlisted = group("Unlisted");
    QPDFObjectHandle page = source.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 50] >>"));
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    // The groups are reached only through the page's /Properties; Unused is left out here and
    // appears just in the document's lists.
    properties.replaceKey("/P1", on);
    properties.replaceKey("/P2", off);
    properties.replaceKey("/P3", unlisted);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Properties", properties);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents",
                    QPDFObjectHandle::newStream(&source, "/OC /P1 BDC 0 0 5 5 re f EMC "
                                                         "/OC /P2 BDC 5 5 5 5 re f EMC "
                                                         "/OC /P3 BDC 9 9 5 5 re f EMC"));
    source.addPage(page, false);
    QPDFObjectHandle all = QPDFObjectHandle::newArray({on, off, unused, unlisted});
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    config.replaceKey("/ON", QPDFObjectHandle::newArray({on, unused}));
    config.replaceKey("/OFF", QPDFObjectHandle::newArray({off}));
    config.replaceKey("/Order", all);
    QPDFObjectHandle ocProperties = QPDFObjectHandle::newDictionary();
    ocProperties.replaceKey("/OCGs", all);
    ocProperties.replaceKey("/D", config);
    source.getRoot().replaceKey("/OCProperties", ocProperties);
    auto document = loadDocument(toBytes(source));

    QTemporaryDir dir;
    const std::string target = dir.filePath("later/out.pdf").toStdString();
    auto writer = newWriter(target);
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    place(*writer, document->page(0));
    // A second placement of the same page must not list its groups twice.
    place(*writer, document->page(0));
    writer->endPage();
    // The folder does not exist yet: the save fails, and a retry after making it succeeds
    // with the optional content listed once.
    EXPECT_THROW(writer->finalizeAndReturnDocument(), std::exception);
    ASSERT_TRUE(QDir(dir.path()).mkdir("later"));
    // The failed save must leave the writer's pages and copied objects intact, since nothing is
    // placed again before this call.
    auto result = writer->finalizeAndReturnDocument();
    QFile file(QString::fromStdString(target));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);

    // Groups come in ascending source object number, which the source's writer chose.
    auto names = [](QPDFObjectHandle list) {
        std::vector<std::string> result;
        for (QPDFObjectHandle item : list.aitems())
            result.push_back(item.getKey("/Name").getUTF8Value());
        std::sort(result.begin(), result.end());
        return result;
    };
    QPDFObjectHandle out = pdf->getRoot().getKey("/OCProperties");
    using names_t = std::vector<std::string>;
    // Unused was in the source's lists, but no placed content needs it, so it is dropped from the
    // output.
    EXPECT_EQ(names(out.getKey("/OCGs")), (names_t{"Off", "On", "Unlisted"}));
    EXPECT_EQ(names(out.getKey("/D").getKey("/Order")), (names_t{"Off", "On", "Unlisted"}));
    // Unlisted joins ON: the source names no /BaseState, and PDF's default for groups in neither
    // list is on.
    EXPECT_EQ(names(out.getKey("/D").getKey("/ON")), (names_t{"On", "Unlisted"}));
    EXPECT_EQ(names(out.getKey("/D").getKey("/OFF")), (names_t{"Off"}));
    // Each listed group is the very object the placed form's resources use.
    QPDFObjectHandle form = pageAt(*pdf, 0).getKey("/Resources").getKey("/XObject").getKey("/FXX1");
    // A list entry that was merely an equal copy would not control the content marked with /P2,
    // because viewers match groups by object.
    EXPECT_EQ(form.getDict().getKey("/Resources").getKey("/Properties").getKey("/P2").getObjGen(),
              out.getKey("/D").getKey("/OFF").getArrayItem(0).getObjGen());
    // Three group objects in all: Unused was not copied, and neither the second placement nor the
    // repeated save made duplicates.
    EXPECT_EQ(countOfType(*pdf, "/OCG"), 3);
}

TEST(SourcePageForms, WritingOverAPlacedSourceFileKeepsItsContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("artwork.pdf");
    {
        // The inner scope closes the file, which flushes it, before the document below opens the
        // same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(makePdf({{100, 50, 0, "1 0 0 rg 0 0 100 50 re f"}}));
    }
    auto source = std::make_shared<pdf::backend::Document>(path.toStdString());
    // Source and target are one path, so the save replaces the file the placed page came from
    // while its document is still open.
    auto writer = newWriter(path.toStdString());
    writer->beginPage({0, 0, 100, 50}, pdf::eRotation::Rotate0);
    place(*writer, source->page(0), {});
    writer->endPage();
    auto result = writer->finalizeAndReturnDocument();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);
    QPDFObjectHandle form = pageAt(*pdf, 0).getKey("/Resources").getKey("/XObject").getKey("/FXX1");
    // The content must survive from before the file was replaced; reading it too late would find
    // the new output in its place.
    EXPECT_EQ(streamData(form), "1 0 0 rg 0 0 100 50 re f");
    // The source document still reads its own pages.
    EXPECT_EQ(source->page(0)->getBox(pdf::ePageBoxType::MediaBox),
              (pdf::RectTemplate<double>{0, 0, 100, 50}));
}

// Covers two kinds of refusal: a missing page or an empty clip is skipped silently, while a matrix
// that is not finite throws. None of them may leave anything in the output.
TEST(SourcePageForms, DegenerateClipsAndNullPagesPlaceNothing)
{
    auto source = loadDocument(makePdf({{100, 50, 0, "0 g 0 0 10 10 re f"}}));
    auto writer = newWriter();
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    pdf::OStreamPageParamsEx p;
    p.transform = {1, 0, 0, 1, 0, 0};
    p.clipPolygon = clip100x50;
    writer->addPageFreeform(p); // no page
    p.page = source->page(0);
    // Two points make a line with no area, so nothing of the page could show through.
    p.clipPolygon = {{0, 0}, {10, 10}};
    writer->addPageFreeform(p); // encloses nothing
    p.clipPolygon = clip100x50;
    // Page and clip are valid again at this point, so the matrix alone causes the exception.
    p.transform.a = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(writer->addPageFreeform(p), toolbox::error::exception);
    // The page stays open after the exception and can be closed and saved as usual.
    writer->endPage();
    auto pdf = parseStrict(finish(*writer));
    // With nothing placed, even the outer q and Q are absent and the page has no /Contents at all.
    EXPECT_FALSE(pageAt(*pdf, 0).hasKey("/Contents"));
    // The source page was given in two of the calls, yet no unused form may remain from them.
    EXPECT_TRUE(forms(*pdf).empty());
}
