/*
 * Checks how one element's snapshot record behaves as a value. The first test fixes the state of a
 * default record and shows that a resized list is filled with such records. The second fills a
 * record by hand, copies it and changes the copy: element, colours and source stay shared through
 * pointers, while outline, modules and problems are separate.
 */
#include "app/generation/PageElementsSnapshot.h"

#include "ModelTestSupport.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "pdf/ISourceProvider.h"

#include <gtest/gtest.h>

using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;

namespace {

// A source with null or empty results and a 1 x 1 size; the copy test needs just an object to
// point at.
class NoSource : public pdf::ISourceProvider
{
public:
    std::shared_ptr<pdf::IPDFDocument> document() override { return {}; }
    QImage image() override { return {}; }
    QImage scaledImage(double) override { return {}; }
    QSizeF size() override { return {1, 1}; }
};

} // namespace

TEST(SnapshotRecord, FreshRecordIsEmpty)
{
    const ElementSnapshot record;
    EXPECT_EQ(record.kind, ElementSnapshot::Text);
    EXPECT_EQ(record.element, nullptr);
    EXPECT_EQ(record.backgroundMode, 0);
    EXPECT_EQ(record.backgroundColor, nullptr);
    EXPECT_EQ(record.color, nullptr);
    EXPECT_TRUE(record.outline.isEmpty());
    EXPECT_TRUE(record.modules.isEmpty());
    EXPECT_TRUE(record.path().isEmpty());
    EXPECT_TRUE(record.file.isEmpty());
    EXPECT_EQ(record.source, nullptr);
    EXPECT_EQ(record.reserved, QRectF());
    EXPECT_EQ(record.content, QRectF());
    EXPECT_TRUE(record.problems.isEmpty());

    PageElementsSnapshot snapshot;
    snapshot.resize(3);
    for (const ElementSnapshot& each : snapshot) {
        EXPECT_EQ(each.element, nullptr);
        EXPECT_TRUE(each.outline.isEmpty());
    }
}

TEST(SnapshotRecord, CopiesShareElementColoursAndSource)
{
    modeltest::ProjectFixture fixture;
    ElementSnapshot record;
    record.kind = ElementSnapshot::Image;
    record.element = std::dynamic_pointer_cast<app::model::GraphicsElement>(
        fixture.document->construct(QStringLiteral("app::model::TextElement")));
    // Stop here on a null element: two null pointers would compare equal below and prove nothing
    // about sharing.
    ASSERT_TRUE(record.element);
    record.color = pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykBlack);
    record.backgroundColor = pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykWhite);
    record.source = std::make_shared<NoSource>();
    record.outline.addRect(0, 0, 2, 3);
    record.modules.rects.push_back({1, 0, 2, 10});
    // At 0.5 points per module the ten-module height becomes 5 points, so path(), which joins
    // outline and modules, is 5 high against 3 for the outline alone.
    record.modules.pointsPerModule = 0.5;
    record.problems << QStringLiteral("first");

    ElementSnapshot copy = record;
    EXPECT_EQ(copy.element.get(), record.element.get());
    EXPECT_EQ(copy.color.get(), record.color.get());
    EXPECT_EQ(copy.backgroundColor.get(), record.backgroundColor.get());
    EXPECT_EQ(copy.source.get(), record.source.get());
    // The two owners are record and copy; a cloned source would leave the count at 1.
    EXPECT_EQ(record.source.use_count(), 2);

    // The value parts are the copy's own.
    EXPECT_EQ(copy.path().boundingRect(), QRectF(0, 0, 2, 5));
    copy.outline.addRect(5, 5, 1, 1);
    copy.modules.clear();
    copy.problems << QStringLiteral("second");
    EXPECT_EQ(record.outline.boundingRect(), QRectF(0, 0, 2, 3));
    EXPECT_EQ(record.modules.rects.size(), 1u);
    EXPECT_EQ(record.problems, QStringList{QStringLiteral("first")});
}
