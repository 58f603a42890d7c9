/*
 * Checks how a text element's cell value becomes a printed outline, and which problems are
 * reported on the way. The layout tests compare a whole outline with one stacked from single lines
 * of the same element, so they judge where lines go and not what glyphs look like. Absolute size
 * and glyph shapes are pinned separately, by a cap height and by Qt's own addText. One test
 * repeats the evaluation on two threads at once and expects equal results.
 */
#include "app/generation/PageElementsSnapshot.h"

#include "OutlineTestSupport.h"
#include "app/generation/ElementFont.h"
#include "app/model/TextElement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;
using app::model::TextElement;
using outlinetest::evaluate;
using outlinetest::samePath;

namespace {

// Gives each test a fresh element and helpers that evaluate it in its current state, so settings
// must be made before outline() or stacked() is called.
class TextOutline : public ::testing::Test
{
protected:
    // Declared before `element`, whose initializer calls it; swapping the two would use an
    // unconstructed fixture.
    outlinetest::ElementFixture fixture;
    std::shared_ptr<TextElement> element = fixture.text();

    QPainterPath outline(const QString& value) { return evaluate(*element, value).outline; }

    // The outlines of `lines` evaluated one by one, each moved down by its index times `step`.
    QPainterPath stacked(const QStringList& lines, double step)
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (int i = 0; i < lines.size(); ++i) {
            // An empty line adds nothing but still uses up its index: {"x", "", "y"} with step 12
            // puts y at 24.
            if (!lines[i].isEmpty())
                path.addPath(outline(lines[i]).translated(0, i * step));
        }
        return path;
    }
};

} // namespace

TEST_F(TextOutline, MissingColumnPrintsQuestionMarks)
{
    ElementSnapshot record;
    // The row has only a column B, which the element does not name, so three question marks are
    // printed and no problem is reported.
    PageElementsSnapshot::setupTextSnapshot(record, *element, {{QStringLiteral("B"), QStringLiteral("x")}});
    EXPECT_EQ(record.kind, ElementSnapshot::Text);
    EXPECT_FALSE(record.outline.isEmpty());
    EXPECT_TRUE(samePath(record.outline, outline(QStringLiteral("???"))));
    EXPECT_TRUE(record.problems.isEmpty());
}

TEST_F(TextOutline, EmptyCellGivesOneProblemAndNoOutline)
{
    element->setFontFamily(QStringLiteral("No Such Family"));  // no font check either
    ElementSnapshot record;
    record.kind = ElementSnapshot::Image;
    PageElementsSnapshot::setupTextSnapshot(record, *element, outlinetest::row(QString()));
    EXPECT_EQ(record.kind, ElementSnapshot::Text);
    EXPECT_TRUE(record.outline.isEmpty());
    EXPECT_EQ(record.content, QRectF());
    EXPECT_EQ(record.problems, QStringList{QStringLiteral("There is no text provided for this element in this row")});
}

TEST_F(TextOutline, OutlineIsFilledWithWindingRuleInsideItsContent)
{
    const ElementSnapshot record = evaluate(*element, QStringLiteral("Ag"));
    EXPECT_EQ(record.outline.fillRule(), Qt::WindingFill);
    const QRectF ink = record.outline.boundingRect();
    // The content is the ink box from the font's metrics: as wide as the glyphs' outlines and
    // from the ascent to the descent around the baseline at 0.
    EXPECT_NEAR(record.content.left(), ink.left(), 0.6);
    EXPECT_NEAR(record.content.right(), ink.right(), 0.6);
    // The ink of "Ag" only has to lie within ascent and descent, since those belong to the font
    // and not to these two letters.
    EXPECT_LE(record.content.top(), ink.top());
    EXPECT_GE(record.content.bottom(), ink.bottom());
    EXPECT_LT(record.content.top(), -7);
    EXPECT_GT(record.content.bottom(), 2);
}

TEST_F(TextOutline, WithoutSizeOneLeftAlignedLine)
{
    const QPainterPath single = outline(QStringLiteral("a b"));
    for (const auto mode : {TextElement::Singleline, TextElement::Multiline, TextElement::MultilineWrapped}) {
        SCOPED_TRACE(int(mode));
        element->setLineMode(mode);
        // The flag 2 asks for right alignment, which has no effect here: the outlines still equal
        // the one made before the loop.
        element->setAnchor(2 | 8);
        // Only the width is set. In a sized element a width of 1 would put each word on its own
        // line, yet here the text stays on one line, so a width alone is no size to wrap in.
        element->elementSize()->setX(toolbox::paper::universal_t(1, toolbox::physical::units::points));
        // Line breaks between the letters, with or without a blank beside them, print as one
        // blank. A break at the start does not shift the text, and a break or blank at the end
        // leaves no ink.
        for (const QString& text : {QStringLiteral("a\n\nb"), QStringLiteral("a \nb"), QStringLiteral("\na b\n"),
                                    QStringLiteral("a b ")}) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(samePath(outline(text), single));
        }
    }
    EXPECT_NEAR(single.boundingRect().left(), 0, 1.0);
}

TEST_F(TextOutline, MultilineKeepsEmptyLinesAndStepsByTwelveAtTenPoints)
{
    outlinetest::setSize(*element, 200, 100, 1);
    element->setLineMode(TextElement::Multiline);
    // 1.2 times the size; the baseline of the first line is at 0.
    EXPECT_TRUE(samePath(outline(QStringLiteral("x\n\ny")), stacked({"x", "", "y"}, 12)));
    // A carriage return with a line feed is one break, so y is 12 below x and not 24.
    EXPECT_TRUE(samePath(outline(QStringLiteral("x\r\ny")), stacked({"x", "y"}, 12)));
    EXPECT_NEAR(outline(QStringLiteral("x")).boundingRect().bottom(), 0, 0.05);
}

TEST_F(TextOutline, OverriddenLeadingIsThePrintedStep)
{
    outlinetest::setSize(*element, 200, 100, 0);
    element->setLineMode(TextElement::Multiline);
    element->setOverrideLeading(true);
    element->setLeading(30);
    // A size the font system rounds (to 1/16 pt), so that the layout is scaled back.
    element->setSize(10.3);
    // 10.3 is 164.8 sixteenths, so k() has to correct the size; with k() equal to 1 the test would
    // not notice a leading scaled together with the glyphs.
    ASSERT_NE(app::editor::elementFont("DejaVu Sans", "Book", false, 10.3f).k(), 1.0);
    EXPECT_TRUE(samePath(outline(QStringLiteral("one\ntwo\nthree")), stacked({"one", "two", "three"}, 30), 1e-6));
}

TEST_F(TextOutline, WrapsAtTheAvailableWidth)
{
    element->setLineMode(TextElement::MultilineWrapped);
    const auto& font = app::editor::elementFont("DejaVu Sans", "Book", false, 10);
    // k() times the advance is the printed width of three words. The 0.5 on top keeps rounding
    // from breaking the line early and is too little for a fourth word.
    const double threeWords = font.k() * font.advance(QStringLiteral("aa bb cc")) + 0.5;
    const struct
    {
        double width;
        QString text;
        QStringList lines;
    } cases[] = {
        {1, "alpha beta gamma", {"alpha", "beta", "gamma"}},                    // one word per line
        {500, "alpha beta gamma", {"alpha beta gamma"}},
        {500, "a  b", {"a  b"}},                                                // double blanks kept
        {60, "tiny extraordinarilylongword x", {"tiny", "extraordinarilylongword", "x"}},  // alone, unbroken
        {500, "one two\n\nthree", {"one two", "", "three"}},
        {threeWords, "aa bb cc dd ee ff gg", {"aa bb cc", "dd ee ff", "gg"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString() + " in " + std::to_string(test.width));
        // stacked() evaluates each expected line at this same width, so an expected line that did
        // not fit would itself wrap.
        outlinetest::setSize(*element, test.width, 100, 1);
        EXPECT_TRUE(samePath(outline(test.text), stacked(test.lines, 12)));
    }
}

TEST_F(TextOutline, LeftAndRightFlagsAlignLinesRight)
{
    element->setLineMode(TextElement::Multiline);
    const QString text = QStringLiteral("a\nwide line");
    auto lines = [&](int flags) {
        outlinetest::setSize(*element, 200, 100, flags);
        return std::make_pair(evaluate(*element, QStringLiteral("a")).content,
                              evaluate(*element, QStringLiteral("wide line")).content);
    };
    // Flags 1 and 2 stand for left and right. With both set (3) the outline equals that of 2 and
    // differs from that of 1, so right wins.
    outlinetest::setSize(*element, 200, 100, 3);
    const QPainterPath both = outline(text);
    outlinetest::setSize(*element, 200, 100, 2);
    EXPECT_TRUE(samePath(both, outline(text)));
    outlinetest::setSize(*element, 200, 100, 1);
    EXPECT_FALSE(samePath(both, outline(text)));

    // Lines share their right edge when aligned right and their left edge when aligned left,
    // up to the bearing of their first glyph.
    const auto [shortRight, wideRight] = lines(3);
    EXPECT_NEAR(shortRight.right(), wideRight.right(), 0.5);
    EXPECT_GT(shortRight.left() - wideRight.left(), 30);
    const auto [shortLeft, wideLeft] = lines(1);
    EXPECT_NEAR(shortLeft.left(), wideLeft.left(), 0.5);
    EXPECT_GT(wideLeft.right() - shortLeft.right(), 30);
}

TEST_F(TextOutline, MissingCharactersListedAsOftenAsTheyOccur)
{
    element->setLineMode(TextElement::Multiline);
    outlinetest::setSize(*element, 200, 100, 0);
    const QString han(QChar(0x4e00));
    const ElementSnapshot record = evaluate(*element, han + "a\n" + han + "\r\n");
    // The two occurrences are named one by one within a single problem, and the line breaks \n and
    // \r\n are not reported as missing characters.
    EXPECT_EQ(record.problems, QStringList{"Font 'DejaVu Sans' does not contain charactes: '" + han + "', '" + han
                                           + "', text may be displayed incorrectly"});
    EXPECT_TRUE(evaluate(*element, QStringLiteral("plain\ntext")).problems.isEmpty());
}

TEST_F(TextOutline, AbsentFamilyGivesOnlyTheSubstitution)
{
    element->setFontFamily(QStringLiteral("No Such Family"));
    // The first character would be reported in a font that lacks it, but with a substituted family
    // just the substitution is told.
    const ElementSnapshot record = evaluate(*element, QString(QChar(0x4e00)) + "x");
    const QString chosen = app::editor::elementFont("No Such Family", "Book", false, 10).family();
    EXPECT_NE(chosen, QStringLiteral("No Such Family"));
    EXPECT_EQ(record.problems, QStringList{"Font 'No Such Family' is not found in the system and substituted with '"
                                           + chosen + "', text may be displayed incorrectly"});
    EXPECT_FALSE(record.outline.isEmpty());
}

TEST_F(TextOutline, FontsFollowTheDatabaseAndPrintInPoints)
{
    const QFont bold = app::editor::makeElementFont("DejaVu Sans", "Bold", true, 9.5f);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.style(), QFont::StyleNormal);
    EXPECT_TRUE(bold.underline());
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 9.5);
    EXPECT_TRUE(bold.styleStrategy() & QFont::PreferOutline);
    // Without font merging Qt takes no glyphs from other families, so a character the font lacks
    // stays missing.
    EXPECT_TRUE(bold.styleStrategy() & QFont::NoFontMerging);
    // Hinting would fit outlines to a pixel grid, and they would no longer scale in proportion.
    EXPECT_EQ(bold.hintingPreference(), QFont::PreferNoHinting);
    const QFont italic = app::editor::makeElementFont("DejaVu Serif", "Italic", false, 9.5f);
    EXPECT_EQ(italic.weight(), QFont::Normal);
    EXPECT_EQ(italic.style(), QFont::StyleItalic);

    // The printed size is the requested one, whatever size the font system really gives.
    element->setSize(10);
    const double height10 = evaluate(*element, QStringLiteral("H")).outline.boundingRect().height();
    EXPECT_NEAR(height10, 7.29, 0.01);  // the cap height of DejaVu Sans, 0.729 em
    for (const double size : {2.0, 10.3, 20.0, 300.0}) {
        SCOPED_TRACE(size);
        element->setSize(size);
        const double height = evaluate(*element, QStringLiteral("H")).outline.boundingRect().height();
        // The tolerance grows with the size: at 300 the ratio must be 30 within 0.03, at 2 it must
        // be 0.2 within 0.0002.
        EXPECT_NEAR(height / height10, size / 10, 1e-3 * size / 10);
    }
}

TEST_F(TextOutline, SameOutlinesOnTwoThreadsAtOnce)
{
    auto wrapped = fixture.text();
    outlinetest::setSize(*wrapped, 80, 100, 2);
    wrapped->setLineMode(TextElement::MultilineWrapped);
    wrapped->setFontFamily(QStringLiteral("DejaVu Serif"));
    const QStringList values{"First row", "second row wraps here", "x\ny", QString(QChar(0xe9)) + "t" + QChar(0xe9)};
    const std::vector<std::shared_ptr<TextElement>> elements{element, wrapped};
    // Reference outlines are made on one thread before the worker starts, and both threads then
    // only read them.
    std::vector<QPainterPath> expected;
    for (const auto& each : elements)
        for (const QString& value : values)
            expected.push_back(evaluate(*each, value).outline);

    // Both threads add to the count, so it is atomic; one expectation checks it at the end.
    std::atomic<int> mismatches{0};
    auto work = [&] {
        for (int round = 0; round < 40; ++round) {
            // The index runs through `expected` in the order it was filled, so both loops must
            // nest elements and values alike.
            std::size_t i = 0;
            for (const auto& each : elements)
                for (const QString& value : values)
                    if (!samePath(evaluate(*each, value).outline, expected[i++], 0))
                        ++mismatches;
        }
    };
    std::thread worker(work);
    work();
    // Join before reading the count; `work` also refers to locals of this test, which must outlive
    // the thread.
    worker.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(TextOutlineGlyphs, CachedGlyphsGiveAddTextsOutline)
{
    outlinetest::loadTestFonts();
    const QString texts[] = {
        "Ticket 0042",
        "AV Wa To",                                       // kerned pairs
        "fi fl office",                                   // ligatures
        "a  b\tc",
        QString::fromUtf8("\xc3\x9cml\xc3\xa4ut \xc3\xa9t\xc3\xa9"),
        QString::fromUtf8("e\xcc\x81 combining"),
        QString::fromUtf8("\xe4\xb8\x80 missing glyph"),
        QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d mixed"),  // right to left first
        "  ",
    };
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Mono"}) {
        for (const float size : {4.0f, 10.0f, 10.3f, 72.0f}) {
            for (const bool underline : {false, true}) {
                const auto& font = app::editor::elementFont(family, "", underline, size);
                for (const QString& text : texts) {
                    SCOPED_TRACE(std::string(family) + " " + std::to_string(size) + " " + text.toStdString());
                    for (const auto which : {app::editor::ElementFont::Requested, app::editor::ElementFont::Actual}) {
                        // Twice: the second time from the cached glyphs.
                        for (int pass = 0; pass < 2; ++pass) {
                            // addText gives the reference in the font's own units; dividing by
                            // unitsPerPoint brings it to points like outline().
                            QPainterPath expected;
                            expected.addText(QPointF(), font.font(which), text);
                            const double scale = 1.0 / app::editor::ElementFont::unitsPerPoint;
                            expected = QTransform::fromScale(scale, scale).map(expected);
                            EXPECT_TRUE(samePath(font.outline(text, which), expected, 1e-6));
                        }
                    }
                }
            }
        }
    }
}
