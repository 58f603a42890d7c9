/*
 * Checks documents as a whole: loading from memory or a path, page boxes and rotation, error
 * texts, metadata, page insertion and removal, saving, and page scanning. Most tests build a file
 * with PdfBuilder, load it through open() and ask the document or its pages for values. Failures
 * are compared as text through errorOf(), which gives "no exception" when nothing was thrown. Page
 * objects keep their identity and update their index while pages around them are inserted or
 * removed, and several tests hold on to them for that reason.
 */
#include "pdf/backend/Document.h"

#include "pdf/IPDFDocumentColorManager.h"
#include "pdf/IPDFPage.h"
#include "pdf/ScanStats.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/Page.h"
#include "toolbox/error/Error.h"

#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../ErrorText.h"

#include <thread>

#include "../support/PdfBuilder.h"

using pdf::ePageBoxType;
using pdf::RectTemplate;
using pdftest::PdfBuilder;
using pdftest::errorOf;

namespace {

using Rect = RectTemplate<double>;

std::shared_ptr<pdf::IPDFDocument> open(PdfBuilder& builder, const std::string& name = "t.pdf")
{
    return pdf::backend::Library().loadDocument(builder.bytes(), name);
}

// Gives the error text from loading a file with this single page. The page is never asked for, so
// an error shows that pages are checked during the load.
std::string onePage(const std::string& pageDictionary)
{
    PdfBuilder builder;
    builder.addPage(pageDictionary);
    return errorOf([&] { open(builder); });
}

} // namespace

TEST(Document, PageBoxesAndRotationTable)
{
    struct Case
    {
        const char* label;
        std::string page;
        int rotation;
        Rect media, crop, bleed, trim, art;
    };
    const Rect m{0, 0, 600, 800};
    const Rect c{10, 20, 590, 780};
    // A missing or unusable crop box falls back to the media box, and a missing bleed, trim or art
    // box to the crop box, so "crop given" expects c four times. Rotation is brought into the
    // range from 0 to 270: -90 becomes 270, 450 becomes 90, and a value that is not a number
    // counts as 0.
    const Case cases[] = {
        {"media only", "<< /MediaBox [0 0 600 800] >>", 0, m, m, m, m, m},
        {"crop given", "<< /MediaBox [0 0 600 800] /CropBox [10 20 590 780] >>", 0, m, c, c, c, c},
        {"all boxes",
         "<< /MediaBox [0 0 600 800] /CropBox [10 20 590 780] /BleedBox [5 5 595 795] "
         "/TrimBox [30 30 570 770] /ArtBox [40 40 50 50] >>",
         0, m, c, {5, 5, 595, 795}, {30, 30, 570, 770}, {40, 40, 50, 50}},
        {"swapped corners normalised", "<< /MediaBox [600 800 0 0] >>", 0, m, m, m, m, m},
        {"empty crop falls back", "<< /MediaBox [0 0 600 800] /CropBox [5 5 5 5] >>", 0, m, m, m, m, m},
        {"short trim falls back", "<< /MediaBox [0 0 600 800] /TrimBox [1 2 3] >>", 0, m, m, m, m, m},
        {"Rotate -90", "<< /MediaBox [0 0 600 800] /Rotate -90 >>", 270, m, m, m, m, m},
        {"Rotate 450", "<< /MediaBox [0 0 600 800] /Rotate 450 >>", 90, m, m, m, m, m},
        {"Rotate not a number", "<< /MediaBox [0 0 600 800] /Rotate /R >>", 0, m, m, m, m, m},
        {"real coordinates", "<< /MediaBox [0.5 0 600.25 800] >>", 0, {0.5, 0, 600.25, 800},
         {0.5, 0, 600.25, 800}, {0.5, 0, 600.25, 800}, {0.5, 0, 600.25, 800}, {0.5, 0, 600.25, 800}},
    };
    // The loop variable hides the crop rectangle of the same name; the table has already copied
    // that rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PdfBuilder builder;
        builder.addPage(c.page);
        auto document = open(builder);
        // Fatal, because page(0) throws on a document without pages.
        ASSERT_EQ(document->pageCount(), 1u);
        auto page = document->page(0);
        EXPECT_EQ(page->getRotation(), c.rotation);
        EXPECT_EQ(page->getBox(ePageBoxType::MediaBox), c.media);
        EXPECT_EQ(page->getBox(ePageBoxType::CropBox), c.crop);
        EXPECT_EQ(page->getBox(ePageBoxType::BleedBox), c.bleed);
        EXPECT_EQ(page->getBox(ePageBoxType::TrimBox), c.trim);
        EXPECT_EQ(page->getBox(ePageBoxType::ArtBox), c.art);
    }
}

TEST(Document, MalformedPagesFailTheLoadWithTheirOwnMessage)
{
    // 45 is not a multiple of 90. Unlike a rotation that is not a number, it is refused and not
    // replaced by 0.
    EXPECT_EQ(onePage("<< /MediaBox [0 0 600 800] /Rotate 45 >>"),
              "Page rotation angle has incorrect value, 45");
    const std::string noMedia =
        "Page MediaBox is empty, it probably means page dictionary has been malformed and does "
        "not have MediaBox key.";
    // Three numbers, no box at all and a box of zero width end in the same message, since each
    // leaves the page with no usable media box to fall back on.
    EXPECT_EQ(onePage("<< /MediaBox [0 0 600] >>"), noMedia);
    EXPECT_EQ(onePage("<< >>"), noMedia);
    EXPECT_EQ(onePage("<< /MediaBox [0 0 0 800] >>"), noMedia);
}

TEST(Document, InheritedAttributesApplyAndParentCyclesEnd)
{
    PdfBuilder builder;
    // Media box, rotation and crop box are set on the node alone; the first page below has an
    // empty dictionary and takes all three from here.
    QPDFObjectHandle node =
        builder.addPagesNode("<< /MediaBox [0 0 300 400] /Rotate 90 /CropBox [10 10 290 390] >>");
    builder.addPage("<< >>", node);
    // The page's own value wins over the inherited 90, so 180 is expected.
    builder.addPage("<< /Rotate 180 >>", node);
    // A page whose Parent chain loops without ever reaching a MediaBox.
    QPDFObjectHandle loopA = builder.object("<< /Type /Pages >>");
    QPDFObjectHandle loopB = builder.object("<< /Type /Pages >>");
    loopA.replaceKey("/Parent", loopB);
    loopB.replaceKey("/Parent", loopA);
    // The page is added normally, which puts it into the page tree, and only then is its parent
    // swapped for the loop. It has its own media box, but a lookup of /Rotate climbs into the loop
    // and must end there with the default 0.
    QPDFObjectHandle cyclic = builder.addPage("<< /MediaBox [0 0 10 10] >>");
    cyclic.replaceKey("/Parent", loopA);

    auto document = open(builder);
    ASSERT_EQ(document->pageCount(), 3u);
    EXPECT_EQ(document->page(0)->getRotation(), 90);
    EXPECT_EQ(document->page(0)->getBox(ePageBoxType::MediaBox), (Rect{0, 0, 300, 400}));
    // Neither the page nor the node has a trim box, so the inherited crop box is used: inheritance
    // comes first, then the fallback between boxes.
    EXPECT_EQ(document->page(0)->getBox(ePageBoxType::TrimBox), (Rect{10, 10, 290, 390}));
    EXPECT_EQ(document->page(1)->getRotation(), 180);
    EXPECT_EQ(document->page(2)->getRotation(), 0);
    EXPECT_EQ(document->page(2)->getBox(ePageBoxType::MediaBox), (Rect{0, 0, 10, 10}));
}

TEST(Document, LoadErrorsCarryTheResultCode)
{
    PdfBuilder plain;
    plain.addPage();
    const QByteArray good = plain.bytes();

    PdfBuilder locked;
    locked.addPage();
    const QByteArray withPassword = locked.bytes({"secret", false});
    const QByteArray emptyPassword = locked.bytes({"", true});
    // The replacement name has the same length as the original, so the byte offsets in the
    // cross-reference data stay right and only the handler name is wrong.
    QByteArray unknownHandler = emptyPassword;
    // replace() does nothing when the text is missing, so without this check the case could
    // quietly test an unchanged file.
    ASSERT_GT(unknownHandler.indexOf("/Filter /Standard"), 0);
    unknownHandler.replace("/Filter /Standard", "/Filter /Sandard_");

    PdfBuilder looped;
    QPDFObjectHandle loopNode = looped.addPagesNode();
    looped.addPage("<< /MediaBox [0 0 10 10] >>", loopNode);
    // The root of the page tree becomes a child of one of its own descendants, which gives a walk
    // over the pages no natural end.
    loopNode.getKey("/Kids").appendItem(looped.pagesRoot());

    QByteArray wrongOffset = good;
    // "startxref\n" has 10 characters, so this is the position of the first digit of the offset.
    // The last occurrence is used because a reader starts from the end of the file.
    const int startxref = wrongOffset.lastIndexOf("startxref\n") + 10;
    // Replaces the digits up to the line end with 12, which does not point to the cross-reference
    // data. The load is still expected to succeed, by repair.
    wrongOffset.replace(startxref, wrongOffset.indexOf('\n', startxref) - startxref, "12");

    struct Case
    {
        const char* label;
        QByteArray bytes;
        int code; // 0: loads
    };
    // The error cases give code 2 for data that is no usable PDF, 3 when a password is needed and
    // 4 for an unknown security handler. An empty user password needs no input, so that file
    // loads.
    const Case cases[] = {
        {"valid", good, 0},
        {"empty user password", emptyPassword, 0},
        {"not a PDF", QByteArray("hello, world"), 2},
        {"empty", QByteArray(), 2},
        {"password needed", withPassword, 3},
        {"page tree that contains itself", looped.bytes(), 2},
        {"wrong cross-reference offset, repaired", wrongOffset, 0},
        {"unknown security handler", unknownHandler, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string error =
            errorOf([&] { pdf::backend::Library().loadDocument(c.bytes, "in memory.pdf"); });
        if (c.code == 0)
            EXPECT_EQ(error, "no exception");
        else
            EXPECT_EQ(error, "Loading file 'in memory.pdf' failed, CPDFP_Document::LoadDoc() "
                             "returned error #" + std::to_string(c.code));
    }
}

TEST(Document, LoadsFromAPathAndRefusesMissingFiles)
{
    QTemporaryDir dir;
    PdfBuilder builder;
    builder.addPage();
    builder.addPage("<< /MediaBox [0 0 100 100] >>");
    // Letters outside ASCII check that the path survives the trip through a UTF-8 std::string to
    // the file system.
    const QString path = dir.filePath(QStringLiteral("Grüße.pdf"));
    builder.writeFile(path);

    pdf::backend::Library library;
    auto first = library.loadDocument(path.toStdString());
    auto second = library.loadDocument(path.toStdString());
    EXPECT_EQ(first->getFilename(), path.toStdString());
    EXPECT_EQ(first->pageCount(), 2u);
    // The same file loaded twice gives two documents with different ids, while the next check
    // shows that one document keeps its id between calls.
    EXPECT_NE(first->documentId(), second->documentId());
    EXPECT_EQ(first->documentId(), first->documentId());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(first->documentId().rfind("document_", 0), 0u);

    const std::string missing = dir.filePath("missing.pdf").toStdString();
    EXPECT_EQ(errorOf([&] { library.loadDocument(missing); }), "Can't open file " + missing);
    EXPECT_THROW(library.loadDocument(missing), std::runtime_error);
    // A folder exists but cannot be read as a file, and it gives the same message as a missing
    // path.
    EXPECT_EQ(errorOf([&] { library.loadDocument(dir.path().toStdString()); }),
              "Can't open file " + dir.path().toStdString());
}

TEST(Document, OptionalContentAndFormsLoad)
{
    PdfBuilder builder;
    QPDFObjectHandle on = builder.addOptionalContentGroup("Visible", true);
    QPDFObjectHandle off = builder.addOptionalContentGroup("Hidden", false);
    QPDFObjectHandle form = builder.stream("/OC /L1 BDC 0 0 1 1 re f EMC",
                                           "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
    // /L1 is defined only in the form's own resources, so the name in its content has to be
    // resolved there and not in the page's.
    form.getDict().replaceKey("/Resources",
                              builder.direct("<< /Properties << /L1 " + PdfBuilder::ref(off) + " >> >>"));
    QPDFObjectHandle page = builder.addPage(
        "<< /MediaBox [0 0 10 10] /Resources << /Properties << /L0 " + PdfBuilder::ref(on) +
        " >> /XObject << /Fm " + PdfBuilder::ref(form) + " >> >> >>");
    builder.setContents(page, "/OC /L0 BDC /Fm Do EMC");
    auto document = open(builder);
    EXPECT_EQ(document->pageCount(), 1u);
    // Neither the page nor the form contains an image, so the weight of the rasters is zero.
    EXPECT_DOUBLE_EQ(document->page(0)->getRastersWeight(), 0);
}

TEST(Document, NamedLockHoldersNeverBlockTheDocument)
{
    PdfBuilder builder;
    for (int i = 0; i < 20; ++i)
        builder.addPage("<< /MediaBox [0 0 10 " + std::to_string(10 + i) + "] >>");
    auto document = open(builder);
    // Held by this thread until the test ends. std::mutex cannot be taken twice, so a call below
    // that needed it would hang the test.
    std::lock_guard<std::mutex> held(document->mutex());
    // Reads pages from a second thread while the first one holds the lock and makes calls of its
    // own, so neither thread may depend on that mutex.
    std::thread reader([&] {
        for (int round = 0; round < 50; ++round)
            for (std::size_t i = 0; i < document->pageCount(); ++i)
                document->page(i)->getBox(ePageBoxType::MediaBox);
    });
    for (int round = 0; round < 50; ++round) {
        document->pdfStandard();
        document->getColorManager()->separationColors();
        // There are 20 pages, so the remainder keeps the index in range while the 50 rounds run
        // through them.
        document->page(round % 20)->getRastersWeight();
    }
    // The thread uses the document by reference and has to finish before the document goes away.
    reader.join();
    EXPECT_TRUE(document->scanNextNPages(-1));
}

TEST(Document, IdsCountUpInRequestOrder)
{
    pdf::backend::Library library;
    auto a = library.createDocument();
    auto b = library.createDocument();
    // b is asked first although a was created first. The check below expects a to have the higher
    // number, so a number is given out at the first request and not at creation.
    const std::string idB = b->documentId();
    const std::string idA = a->documentId();
    // "document_" has 9 characters, so the rest of the id is the number.
    const auto number = [](const std::string& id) { return std::stoull(id.substr(9)); };
    EXPECT_EQ(number(idA), number(idB) + 1);
    EXPECT_EQ(a->pageCount(), 0u);
    EXPECT_EQ(a->getFilename(), "");
}

TEST(Document, PageAccessAndAnnotations)
{
    PdfBuilder builder;
    // An empty array counts as having no annotations, even though the key is present.
    builder.addPage("<< /MediaBox [0 0 10 10] /Annots [] >>");
    builder.addPage("<< /MediaBox [0 0 10 10] /Annots [<< /Subtype /Text /Rect [0 0 1 1] >>] >>");
    QPDFObjectHandle node = builder.addPagesNode("<< /Annots [<< /Subtype /Text >>] >>");
    builder.addPage("<< /MediaBox [0 0 10 10] >>", node);
    auto document = open(builder);
    EXPECT_FALSE(document->page(0)->hasAnnotations());
    EXPECT_TRUE(document->page(1)->hasAnnotations());
    EXPECT_FALSE(document->page(2)->hasAnnotations()) << "Annots is not inherited";
    // Asking twice for the same page gives the same object, so a caller may keep it and compare
    // pointers.
    EXPECT_EQ(document->page(1).get(), document->page(1).get());
    EXPECT_EQ(document->page(2)->pageIndex(), 2u);
    EXPECT_EQ(document->page(2)->document(), document.get());
    // With three pages, 3 is the first index out of range.
    EXPECT_EQ(errorOf([&] { document->page(3); }), "Requested page index is out of bounds");
}

TEST(Document, InformationDictionaryValues)
{
    PdfBuilder builder;
    builder.addPage();
    builder.setInfo("Title", QPDFObjectHandle::newString("Artwork"));
    // The bytes are a UTF-16 byte order mark followed by 00 41, the letter A. The value is not
    // decoded and ends at the first zero byte, so only the two bytes of the mark come back.
    builder.setInfo("Utf16", QPDFObjectHandle::newString(std::string("\xfe\xff\x00\x41", 4)));
    builder.setInfo("Zero", QPDFObjectHandle::newString(std::string("ab\0cd", 5)));
    // A name is returned without its slash, and a number below as its text.
    builder.setInfo("Name", QPDFObjectHandle::newName("/Named"));
    builder.setInfo("Number", QPDFObjectHandle::newInteger(12));
    auto document = open(builder);
    EXPECT_EQ(document->getValueFromInfoDictionary("Title"), "Artwork");
    EXPECT_EQ(document->getValueFromInfoDictionary("Utf16"), "\xfe\xff");
    EXPECT_EQ(document->getValueFromInfoDictionary("Zero"), "ab");
    EXPECT_EQ(document->getValueFromInfoDictionary("Name"), "Named");
    EXPECT_EQ(document->getValueFromInfoDictionary("Number"), "12");
    EXPECT_EQ(document->getValueFromInfoDictionary("Missing"), "");

    // No information entry is set in this file at all; the answer is the same empty string as for
    // a missing key.
    PdfBuilder bare;
    bare.addPage();
    EXPECT_EQ(open(bare)->getValueFromInfoDictionary("Title"), "");
}

TEST(Document, XmpDataIsReadRaw)
{
    const std::string packet = pdftest::xmpPacket("<rdf:Description/>");
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        PdfBuilder builder;
        builder.addPage();
        builder.setXmp(packet, compressed);
        // Filled beforehand to show that reading replaces the old contents instead of adding to
        // them. The case without a packet below must leave the vector empty for the same reason.
        std::vector<std::uint8_t> out{1, 2, 3};
        open(builder)->readXMPData(out);
        const std::string raw(out.begin(), out.end());
        // The stream comes back as it is stored, so a compressed packet is returned still
        // compressed and the caller has to decode it.
        if (compressed)
            EXPECT_EQ(raw, qCompress(QByteArray::fromStdString(packet)).mid(4).toStdString());
        else
            EXPECT_EQ(raw, packet);
    }
    PdfBuilder none;
    none.addPage();
    std::vector<std::uint8_t> out{1, 2, 3};
    open(none)->readXMPData(out);
    EXPECT_TRUE(out.empty());
}

TEST(Document, InsertAndRemovePages)
{
    PdfBuilder sourceBuilder;
    // Media box, rotation and font sit on the parent node, which is not part of the page itself.
    // An import that copied just the page dictionary would lose all three.
    QPDFObjectHandle node = sourceBuilder.addPagesNode(
        "<< /MediaBox [0 0 200 100] /Rotate 90 /Resources << /Font << /F1 << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    QPDFObjectHandle sourcePage = sourceBuilder.addPage("<< /Annots [<< /Subtype /Text >>] >>", node);
    sourceBuilder.setContents(sourcePage, "BT /F1 12 Tf (Hi) Tj ET");
    auto source = open(sourceBuilder, "source.pdf");
    // A snapshot for the comparison further down. It needs saving to give the same bytes for an
    // unchanged document.
    const QByteArray sourceBytesBefore =
        static_cast<pdf::backend::Document&>(*source).saveToBytes();

    PdfBuilder targetBuilder;
    targetBuilder.addPage("<< /MediaBox [0 0 10 10] >>");
    targetBuilder.addPage("<< /MediaBox [0 0 20 20] >>");
    auto target = open(targetBuilder, "target.pdf");
    // Both pages are held through the changes below to show that existing page objects stay valid
    // and follow their new position.
    auto firstPage = target->page(0);
    auto secondPage = target->page(1);

    target->insertPageAtIndex(source->page(0), 1);
    ASSERT_EQ(target->pageCount(), 3u);
    EXPECT_EQ(firstPage->pageIndex(), 0u);
    // The new page went in at index 1, so this one moves from 1 to 2 and remains the object that
    // page(2) returns.
    EXPECT_EQ(secondPage->pageIndex(), 2u);
    EXPECT_EQ(target->page(2).get(), secondPage.get());
    auto inserted = target->page(1);
    EXPECT_EQ(inserted->pageIndex(), 1u);
    EXPECT_EQ(inserted->getRotation(), 90);
    EXPECT_EQ(inserted->getBox(ePageBoxType::MediaBox), (Rect{0, 0, 200, 100}));
    EXPECT_TRUE(inserted->hasAnnotations());

    // An index equal to the page count is allowed and appends at the end.
    target->insertPageAtIndex(source->page(0), static_cast<int>(target->pageCount()));
    EXPECT_EQ(target->pageCount(), 4u);
    EXPECT_EQ(target->page(3)->getBox(ePageBoxType::MediaBox), (Rect{0, 0, 200, 100}));

    // Index 9 lies beyond the end of the four pages. The insertion fails and the count stays as it
    // was.
    EXPECT_EQ(errorOf([&] { target->insertPageAtIndex(source->page(0), 9); }),
              "Failed to insert page into the document.");
    EXPECT_EQ(target->pageCount(), 4u);

    // The order was first, inserted, second, inserted. Taking away the first moves the second page
    // from index 2 to 1.
    target->removePageAtIndex(0);
    EXPECT_EQ(target->pageCount(), 3u);
    EXPECT_EQ(secondPage->pageIndex(), 1u);
    EXPECT_EQ(target->page(1).get(), secondPage.get());
    EXPECT_THROW(target->removePageAtIndex(3), std::runtime_error);

    // The source is never changed, and the target writes a self-contained file.
    EXPECT_EQ(static_cast<pdf::backend::Document&>(*source).saveToBytes(), sourceBytesBefore);
    const QByteArray written = static_cast<pdf::backend::Document&>(*target).saveToBytes();
    // The source goes away before the written file is examined, and the file is read by a plain
    // QPDF, so nothing checked below can come from the source document.
    source.reset();
    QPDF check;
    check.processMemoryFile("check", written.constData(), static_cast<size_t>(written.size()));
    ASSERT_EQ(check.getAllPages().size(), 3u);
    QPDFObjectHandle copied = check.getAllPages()[0];
    // The inherited rotation is now an entry of the page itself, because the source's parent node
    // is not its parent here.
    EXPECT_EQ(copied.getKey("/Rotate").getIntValue(), 90);
    EXPECT_TRUE(copied.getKey("/Resources").getKey("/Font").getKey("/F1").isDictionary());
    // "BT /F1 12 Tf (Hi) Tj ET" has 23 characters, so the content arrived whole.
    EXPECT_EQ(copied.getKey("/Contents").getStreamData()->getSize(), 23u);
}

TEST(Document, SavesThroughATemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    {
        // The inner block closes this file before the save, which then has to replace an existing
        // file.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    PdfBuilder builder;
    builder.addPage("<< /MediaBox [0 0 50 60] >>");
    auto document = open(builder);
    auto& backend = static_cast<pdf::backend::Document&>(*document);
    backend.saveToFile(path.toStdString());
    // Only the final name may be left in the folder: a temporary file that was not renamed or
    // removed would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
    auto reopened = pdf::backend::Library().loadDocument(path.toStdString());
    EXPECT_EQ(reopened->page(0)->getBox(ePageBoxType::MediaBox), (Rect{0, 0, 50, 60}));

    const std::string folder = dir.path().toStdString();
    // The target is a folder, so it cannot be written as a file, and the message is the same as
    // for a failed load.
    EXPECT_EQ(errorOf([&] { backend.saveToFile(folder); }), "Can't open file " + folder);
}

TEST(Document, ScanStatistics)
{
    PdfBuilder builder;
    // The later pages are read against this size of 100 by 200. 50 by 100 has the same proportions
    // at another size, 100 by 100 has different ones, 200 by 100 turned by 90 degrees matches, and
    // 100.005 is near enough to count as equal.
    builder.addPage("<< /MediaBox [0 0 100 200] >>");
    builder.addPage("<< /MediaBox [0 0 100 200] /Annots [<< >>] >>");
    builder.addPage("<< /MediaBox [0 0 50 100] >>");
    builder.addPage("<< /MediaBox [0 0 100 100] >>");
    builder.addPage("<< /MediaBox [0 0 200 100] /Rotate 90 >>");
    builder.addPage("<< /MediaBox [0 0 100.005 200] >>");
    auto document = open(builder);

    EXPECT_FALSE(document->allPagesScanned());
    // Asking for zero pages answers true although nothing has been scanned, so this result alone
    // does not mean that the document is done; allPagesScanned() says that.
    EXPECT_TRUE(document->scanNextNPages(0));
    EXPECT_FALSE(document->allPagesScanned());
    // Two of six pages are done, hence false. The -1 on the next line stands for all the remaining
    // pages.
    EXPECT_FALSE(document->scanNextNPages(2));
    EXPECT_TRUE(document->scanNextNPages(-1));
    EXPECT_TRUE(document->allPagesScanned());
    // Asking again after the end is harmless and still answers true.
    EXPECT_TRUE(document->scanNextNPages(5));

    using Entry = pdf::ScanStats::Entry;
    const auto& stats = document->scanStats();
    // Entries use page indexes counted from 0: page 1 has the annotation, page 2 is the smaller
    // one with equal proportions, page 3 is the square. Pages 4 and 5 appear in no list.
    EXPECT_EQ(stats.withAnnotations, (std::list<Entry>{{1, 1}}));
    EXPECT_EQ(stats.sameProportions, (std::list<Entry>{{2, 2}}));
    EXPECT_EQ(stats.otherProportions, (std::list<Entry>{{3, 3}}));

    auto empty = pdf::backend::Library().createDocument();
    // With no pages there is nothing left to scan, so an empty document counts as scanned from the
    // start.
    EXPECT_TRUE(empty->allPagesScanned());
    EXPECT_TRUE(empty->scanNextNPages(-1));
}
