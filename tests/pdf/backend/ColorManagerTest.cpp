/*
 * Checks a document's colour manager from two sides: the list of Separation colour spaces gathered
 * from a file's resources, and the conversion of colours into document objects and back. The list
 * tests build a PDF in memory with PdfBuilder, load its bytes through Library, and mostly compare
 * the text that listed() makes from the result. The conversion tests start from an empty created
 * document and reach the concrete manager through manager(). Two further tests use a Separation
 * whose tint function is nested to a chosen depth, to show that a space nested too deeply is
 * dropped from the list while the document itself still loads.
 */
#include "pdf/backend/DocumentColorManager.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include <gtest/gtest.h>

#include "../support/PdfBuilder.h"
#include "SmallStack.h"

using pdf::Name;
using pdf::backend::OutputColor;
using pdftest::PdfBuilder;

namespace {

class ColorManager : public ::testing::Test
{
protected:
    // gtest calls this once, before the first test of the suite. Names, streams and references
    // travel inside QVariants here, so their types are registered before a test builds or unpacks
    // one.
    static void SetUpTestSuite() { pdf::registerMetaTypes(); }
};

// The text has no leading slash, unlike the raw PDF source and the qpdf calls in these tests,
// which spell the same name "/DeviceCMYK".
QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

// Both arguments are pasted in unescaped. The colorant gets its slash here and must be plain name
// characters; the alternate brings its own slash or can be other PDF source. separation("Gold")
// starts with [ /Separation /Gold /DeviceCMYK. C0 and C1 keep four components whatever the
// alternate is.
std::string separation(const std::string& colorant, const std::string& alternate = "/DeviceCMYK")
{
    return "[ /Separation /" + colorant + " " + alternate +
           " << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 1 0] /N 1 >> ]";
}

// "name:alternate" for each listed separation, in list order.
std::vector<std::string> listed(pdf::IPDFDocument& document)
{
    std::vector<std::string> result;
    for (const auto& space : document.getColorManager()->separationColors()) {
        // A Separation array holds the family name, the colorant, the alternate space and the tint
        // function, so index 2 is the alternate. value(2) gives an invalid QVariant on a shorter
        // list, where operator[] would assert.
        const QVariantList array = space->data().toList();
        result.push_back(space->info()->separationName() + ":" + Name::stdString(array.value(2)));
    }
    return result;
}

// The bytes come from memory, so the file name is just a label for the document.
std::shared_ptr<pdf::IPDFDocument> open(PdfBuilder& builder)
{
    return pdf::backend::Library().loadDocument(builder.bytes(), "colours.pdf");
}

// A cast to a reference throws std::bad_cast when the type does not match, so a wrong manager ends
// the test at once instead of giving a null pointer. The result owns nothing and must not outlive
// the document.
pdf::backend::DocumentColorManager& manager(pdf::IPDFDocument& document)
{
    return dynamic_cast<pdf::backend::DocumentColorManager&>(*document.getColorManager());
}

} // namespace

TEST_F(ColorManager, SeparationScanFindsSpotsWhereverResourcesHoldThem)
{
    using List = std::vector<std::string>;
    // build fills a fresh builder, and expected is compared with the whole list, so a missing,
    // extra or misplaced entry fails the case.
    struct Case
    {
        const char* label;
        std::function<void(PdfBuilder&)> build;
        List expected;
    };
    const Case cases[] = {
        {"no separations",
         [](PdfBuilder& b) {
             // A PDF stream has to be an indirect object, so the profile is made first and the
             // page points to it by reference.
             auto icc = b.stream("profile", "<< /N 4 /Alternate /DeviceCMYK >>");
             // A device name, an ICCBased array and a Lab array: three kinds of colour space, none
             // with the Separation family, so the list stays empty.
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /C /DeviceRGB /I [ /ICCBased " + PdfBuilder::ref(icc) +
                       " ] /L [ /Lab << /WhitePoint [0.95 1 1.09] >> ] >> >> >>");
         },
         {}},
        {"later page wins",
         [](PdfBuilder& b) {
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /CS0 " + separation("Gold") + " >> >> >>");
             // Both pages define the colorant Gold, with different alternates. One entry is
             // expected and it carries this page's /DeviceRGB, so spaces are merged by colorant
             // and the later one replaces the earlier.
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /CS0 " + separation("Gold", "/DeviceRGB") + " >> >> >>");
         },
         {"Gold:DeviceRGB"}},
        {"image, form and form in form",
         [](PdfBuilder& b) {
             // An image names its colour space in its own dictionary, not in a resource
             // dictionary, so the scan has to look at image XObjects as well.
             auto image = b.stream("x", "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace " + separation("Image") + " >>");
             // This form is not named by the page. It can be reached only through the resources of
             // the outer form, which makes the scan descend two levels.
             auto inner = b.stream("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << /S " + separation("Deep") + " >> >> >>");
             auto outer = b.stream("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << /S " + separation("Form") + " >> /XObject << /In " + PdfBuilder::ref(inner) + " >> >> >>");
             // The page lists the image before the form, yet the expected order is Deep, Form,
             // Image: the result is sorted by colorant, not by the order of discovery.
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /XObject << /Im " + PdfBuilder::ref(image) + " /Fm " + PdfBuilder::ref(outer) + " >> >> >>");
         },
         {"Deep:DeviceCMYK", "Form:DeviceCMYK", "Image:DeviceCMYK"}},
        {"inherited page resources",
         [](PdfBuilder& b) {
             // The page below has no /Resources of its own, so the space is found only if the
             // lookup climbs to this parent node.
             auto node = b.addPagesNode("<< /Resources << /ColorSpace << /S " + separation("Inherited") + " >> >> >>");
             b.addPage("<< /MediaBox [0 0 10 10] >>", node);
         },
         {"Inherited:DeviceCMYK"}},
        {"referenced colour-space dictionary and entry",
         [](PdfBuilder& b) {
             auto space = b.object(separation("Ref"));
             // Two references lie on the way: the page's /ColorSpace entry points to this
             // dictionary, and its /A entry points to the array. Both must be resolved before the
             // Separation can be seen.
             auto spaces = b.object("<< /A " + PdfBuilder::ref(space) + " >>");
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace " + PdfBuilder::ref(spaces) + " >> >>");
         },
         {"Ref:DeviceCMYK"}},
        {"nested separations are not listed",
         [](PdfBuilder& b) {
             // The Separation here is the base of an Indexed space, and the second entry is a
             // DeviceN. Neither resource entry is itself a Separation array, so neither Base nor
             // Spot is listed.
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /I [ /Indexed " + separation("Base") +
                       " 1 <00ff> ] /N [ /DeviceN [ /Spot ] /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> ] >> >> >>");
         },
         {}},
        {"name order by bytes",
         [](PdfBuilder& b) {
             // Bytes decide the order: 'B' is 0x42, 'C' is 0x43 and 'c' is 0x63, which puts Black
             // before Cyan before cyan. Cyan and cyan also stay two separate colorants.
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /A " + separation("cyan") + " /B " +
                       separation("Cyan") + " /C " + separation("Black") + " >> >> >>");
         },
         {"Black:DeviceCMYK", "Cyan:DeviceCMYK", "cyan:DeviceCMYK"}},
        {"forms that draw themselves",
         [](PdfBuilder& b) {
             // The two forms refer to each other, so both objects have to exist before either
             // one's resources can be filled in.
             auto a = b.stream("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
             auto c = b.stream("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
             a.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /ColorSpace << /S " + separation("Loop") + " >> >>"));
             // Object handles share the object they point to, so changing what getDict() and
             // getKey() return changes the form itself. The outer dictionary must be in place
             // before an entry is added inside it.
             a.getDict().getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary());
             a.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/C", c);
             // Together with the /C entry this gives two loops: a draws itself through /Self, and
             // a draws c, which draws a again through /A. The scan must end and still report Loop
             // once.
             a.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Self", a);
             c.getDict().replaceKey("/Resources", QPDFObjectHandle::newDictionary());
             c.getDict().getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary());
             c.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/A", a);
             b.addPage("<< /MediaBox [0 0 10 10] /Resources << /XObject << /A " + PdfBuilder::ref(a) + " >> >> >>");
         },
         {"Loop:DeviceCMYK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new builder per case keeps the pages of one case out of the next document.
        PdfBuilder builder;
        c.build(builder);
        auto document = open(builder);
        EXPECT_EQ(listed(*document), c.expected);
    }
}

TEST_F(ColorManager, SeparationColorsAreReadBackWithFunctionsInline)
{
    PdfBuilder builder;
    // The length is passed because the first byte is zero; without it the string constructor would
    // stop there and the stream would be empty.
    auto function = builder.stream(std::string("\x00\xff", 2), "<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Size [2] /BitsPerSample 8 >>");
    builder.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /S [ /Separation /Gold /DeviceCMYK " +
                    PdfBuilder::ref(function) + " ] >> >> >>");
    auto document = open(builder);
    const auto spaces = document->getColorManager()->separationColors();
    // Fatal, because front() on an empty list is undefined. The size check on the array guards the
    // indexing below in the same way.
    ASSERT_EQ(spaces.size(), 1u);
    const QVariantList array = spaces.front()->data().toList();
    ASSERT_EQ(array.size(), 4);
    EXPECT_EQ(Name::stdString(array[0]), "Separation");
    // The file holds a reference to the function, but the value read back has the stream itself at
    // index 3, with no Reference around it.
    ASSERT_TRUE(pdf::Stream::isStream(array[3]));
    EXPECT_EQ(array[3].value<pdf::StreamPtr>()->data(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(spaces.front()->info()->type(), pdf::eColorSpaceType::Separation);
    // Each call makes new colour spaces.
    EXPECT_NE(document->getColorManager()->separationColors().front().get(), spaces.front().get());
}

// Takes one colour of each kind through colorFromPDFColor and back through
// pdfColorFromOutputColor. What comes back must compare equal to the input, and its colour space
// data must be held directly.
TEST_F(ColorManager, ColorsConvertIntoTheDocumentAndBack)
{
    auto document = pdf::backend::Library().createDocument();
    auto& colors = manager(*document);
    auto space = [](const QVariant& data) { return std::make_shared<pdf::ColorSpace>(data); };
    // The bytes are filler, not a real ICC profile. N is 4, so the ICCBased case below passes four
    // values.
    auto profile = std::make_shared<pdf::Stream>(QByteArray(32, 'p'),
                                                 QVariantMap{{"N", 4}, {"Alternate", name("DeviceCMYK")}});
    auto tint = std::make_shared<pdf::Stream>(QByteArray("\x00\xff", 2), QVariantMap{{"FunctionType", 0}});
    struct Case
    {
        const char* label;
        std::shared_ptr<pdf::ColorSpace> space;
        std::vector<float> values;
        OutputColor::eFamily family;
    };
    // The number of values fits each space: one for gray, three for RGB and Lab, four for CMYK and
    // for the profile with N 4, one for a Separation. The two Separation cases also vary the form
    // of the data: one gives the colorant as a string instead of a name, the other wraps the whole
    // array in a Reference.
    const Case cases[] = {
        {"DeviceGray", space(name("DeviceGray")), {0.5f}, OutputColor::eFamily::DeviceGray},
        {"DeviceRGB", space(name("DeviceRGB")), {1, 0.5f, 0}, OutputColor::eFamily::DeviceRGB},
        {"DeviceCMYK", space(name("DeviceCMYK")), {0, 0, 0, 1}, OutputColor::eFamily::DeviceCMYK},
        {"CalRGB", space(QVariantList{name("CalRGB"), QVariantMap{{"WhitePoint", QVariantList{0.9505, 1.0, 1.089}}}}), {0.1f, 0.2f, 0.3f}, OutputColor::eFamily::CalRGB},
        {"Lab", space(QVariantList{name("Lab"), QVariantMap{{"WhitePoint", QVariantList{0.9505, 1, 1.089}}, {"Range", QVariantList{-100, 100, -100, 100}}}}), {50, -20, 30}, OutputColor::eFamily::Lab},
        {"ICCBased", space(QVariantList{name("ICCBased"), pdf::Stream::variant(profile)}), {0.1f, 0.2f, 0.3f, 0.4f}, OutputColor::eFamily::ICCBased},
        {"Separation named by a string", space(QVariantList{name("Separation"), QString("Silber"), name("DeviceGray"), pdf::Stream::variant(tint)}), {1}, OutputColor::eFamily::Separation},
        {"Separation", space(pdf::Reference::variant(QVariantList{name("Separation"), name("Gold"), name("DeviceCMYK"), pdf::Stream::variant(tint)})), {0.75f}, OutputColor::eFamily::Separation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto color = std::make_shared<pdf::Color>(c.space, c.values);
        const OutputColor first = colors.colorFromPDFColor(color);
        // The same colour is converted twice so that the object numbers can be compared below: a
        // conversion adds a new colour space object and does not reuse the earlier one.
        const OutputColor second = colors.colorFromPDFColor(color);
        // Fatal, because asking a null colour for its colour space object throws, as the next test
        // shows.
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.family(), c.family);
        EXPECT_EQ(first.getValues(), c.values);
        // Holds for the plain device names too: even /DeviceGray is stored as an object of its own
        // and referred to.
        EXPECT_TRUE(first.getColorSpaceObject().isIndirect());
        EXPECT_NE(first.getColorSpaceObject().getObjGen(), second.getColorSpaceObject().getObjGen());
        const auto back = colors.pdfColorFromOutputColor(first);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == *color);
        // Matters most for the last case, whose input came wrapped in a Reference: the space read
        // back must hold the array directly.
        EXPECT_FALSE(pdf::Reference::isReference(back->colorSpace()->data()));
    }
    const OutputColor cmyk = colors.colorFromPDFColor(std::make_shared<pdf::Color>(space(name("DeviceCMYK")), std::vector<float>{0, 0, 0, 1}));
    // qpdf resolves the indirect object before it compares, so the name can be checked through the
    // reference.
    EXPECT_TRUE(cmyk.getColorSpaceObject().isNameAndEquals("/DeviceCMYK"));
}

TEST_F(ColorManager, NullAndUnusableColorsGiveNullColors)
{
    auto document = pdf::backend::Library().createDocument();
    auto& colors = manager(*document);
    EXPECT_TRUE(colors.colorFromPDFColor(nullptr).isNull());
    // A colour built with no space and no values is treated like a null pointer.
    EXPECT_TRUE(colors.colorFromPDFColor(std::make_shared<pdf::Color>()).isNull());
    // A lone name that is not a known colour space family. The conversion answers with a null
    // colour instead of throwing.
    auto unknown = std::make_shared<pdf::Color>(std::make_shared<pdf::ColorSpace>(name("Spot")), std::vector<float>{1});
    EXPECT_TRUE(colors.colorFromPDFColor(unknown).isNull());
    // The ICCBased array stops after its family name, so there is no profile stream to convert.
    auto shortIcc = std::make_shared<pdf::Color>(std::make_shared<pdf::ColorSpace>(QVariantList{name("ICCBased")}), std::vector<float>{1});
    EXPECT_TRUE(colors.colorFromPDFColor(shortIcc).isNull());
    EXPECT_FALSE(colors.pdfColorFromOutputColor(OutputColor::null()));
    // Written as try and catch because the message is compared as well as the type, which
    // EXPECT_THROW alone cannot do.
    try {
        OutputColor::null().getColorSpaceObject();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Requesting internal array of a shallow PDFiumColor object.");
    }
    // The lower-level call gives an indirect object as well, even for a single name.
    EXPECT_TRUE(colors.createColorspaceObject(std::make_shared<pdf::ColorSpace>(name("DeviceRGB"))).isIndirect());
}

TEST_F(ColorManager, ScanRunsAtLoadUnderTheDocumentLock)
{
    PdfBuilder builder;
    builder.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /S " + separation("Gold") + " >> >> >>");
    auto document = open(builder);
    // The manager exists before anyone holds the document's lock, so asking for it (and its
    // colours) while holding that lock cannot deadlock.
    std::lock_guard<std::mutex> lock(document->mutex());
    // std::mutex is not recursive: if the manager or its list tried to take this lock again on the
    // same thread, the test would hang here instead of failing.
    EXPECT_EQ(listed(*document), std::vector<std::string>{"Gold:DeviceCMYK"});
    // Repeated calls hand out one and the same manager, so it is not built anew on request.
    EXPECT_EQ(document->getColorManager().get(), document->getColorManager().get());
}

namespace {

// A Separation whose tint function's C1 entry is an array nested `depth` deep through
// references.
QByteArray deepSeparation(int depth)
{
    PdfBuilder builder;
    QPDFObjectHandle nested = builder.object("[ 1 ]");
    // The innermost array already counts as depth 1, so the loop adds depth - 1 more. For depth 3
    // the result reads [ [ [ 1 ] ] ], with each level an object of its own.
    for (int i = 1; i < depth; ++i)
        nested = builder.object("[ " + PdfBuilder::ref(nested) + " ]");
    builder.addPage("<< /MediaBox [0 0 10 10] /Resources << /ColorSpace << /S [ /Separation /Deep /DeviceCMYK "
                    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 " +
                    PdfBuilder::ref(nested) + " /N 1 >> ] >> >> >>");
    return builder.bytes();
}

} // namespace

TEST_F(ColorManager, EverySpotColourThatLoadsRoundTripsThroughItsRecord)
{
    // The two counters show that the range of depths really crosses the limit; the checks after
    // the loop rely on them.
    int listedCount = 0;
    int refusedCount = 0;
    for (int depth = 55; depth <= 70; ++depth) {
        SCOPED_TRACE(depth);
        auto document = pdf::backend::Library().loadDocument(deepSeparation(depth), "deep.pdf");
        const auto spaces = document->getColorManager()->separationColors();
        // A space nested too deeply leaves the list empty, while loadDocument still succeeds and
        // throws nothing.
        if (spaces.empty()) {
            ++refusedCount;
            continue;
        }
        ++listedCount;
        // Depth grows with each round, so once one colour has been refused no later one may load.
        // This pins a single cut-off point instead of a mixed pattern.
        EXPECT_EQ(refusedCount, 0) << "a deeper colour loaded after a shallower one was refused";
        auto color = std::make_shared<pdf::Color>(spaces.front(), std::vector<float>{1});
        // The record is the colour as a string. A colour that was accepted at load must survive
        // being written to that string and parsed again, right up to the deepest accepted level.
        const auto back = pdf::Color::fromQString(pdf::Color::asQString(color));
        ASSERT_TRUE(back->isValid());
        EXPECT_TRUE(*back == *color);
    }
    EXPECT_GT(listedCount, 0);
    // If either counter stayed at zero, the range 55 to 70 would lie wholly on one side of the
    // limit and the checks in the loop would say nothing about the boundary.
    EXPECT_GT(refusedCount, 0);
}

TEST_F(ColorManager, ADeeplyNestedSpotColourIsLeftOutOnASmallStack)
{
    SKIP_SMALL_STACK_UNDER_THREAD_SANITIZER();
    // Built out here on the normal stack, so that only loading and listing run on the small one.
    const QByteArray bytes = deepSeparation(2750);
    // Starts with one null element, so the empty() check at the end can pass only if the
    // assignment inside the lambda took place.
    std::list<std::shared_ptr<pdf::ColorSpace>> spaces{nullptr};
    EXPECT_EQ(pdftest::onSmallStack([&] {
                  spaces = pdf::backend::Library().loadDocument(bytes, "deep.pdf")->getColorManager()->separationColors();
              }),
              "");
    EXPECT_TRUE(spaces.empty());
}
