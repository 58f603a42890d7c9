/*
 * Checks the export and cloning options: defaults, limits, reading from stored maps, and the way a
 * dialog-like copy is edited and applied. The export options are taken from a fixture's document
 * model, so changes to them can be measured against its undo stack. A clone lives in the shared
 * detached document instead, and its values flow back through update(). The cloning options are
 * built directly in that detached document, under its mutex.
 */
#include "app/model/ExportOptions.h"

#include "ModelTestSupport.h"
#include "app/model/DocumentModel.h"
#include "toolbox/qt/model/Detached.h"

#include <gtest/gtest.h>

using namespace app::model;
using toolbox::paper::universal_t;

namespace {

// Turns text such as "5_mm" into a length that keeps its unit.
universal_t length(const char* text)
{
    return universal_t::fromString(QString::fromLatin1(text));
}

} // namespace

TEST(ExportOptions, DefaultsAndBounds)
{
    modeltest::ProjectFixture fixture;
    auto options = fixture.model->exportOptions();
    EXPECT_FALSE(options->multipleCopies());
    EXPECT_EQ(options->rows(), 1);
    EXPECT_EQ(options->columns(), 1);
    for (const universal_t& value : {options->gapsHorizontal(), options->gapsVertical(), options->marginLeft(),
                                     options->marginTop(), options->marginRight(), options->marginBottom()})
        EXPECT_EQ(value, length("0_pt"));
    EXPECT_FALSE(options->partialExport());
    EXPECT_EQ(options->firstRow(), 1);
    EXPECT_EQ(options->numRows(), 1000);

    struct Case
    {
        const char* name;
        QVariant value;
        QVariant stored;
    };
    const auto len = [](const char* text) { return QVariant::fromValue(length(text)); };
    // Counts stop at the nearest limit, so 0 rows become 1 and 101 columns become 100. Gaps and
    // margins run from 0 to 1000 pt whatever the unit: 20 in is 1440 pt and is cut to 1000 pt,
    // while 1 mm is kept.
    const std::vector<Case> cases = {
        {"rows", 0, 1},
        {"columns", 101, 100},
        {"firstRow", 200000, 100000},
        {"numRows", -3, 1},
        {"gapsHorizontal", len("-20_pt"), len("0_pt")},
        {"gapsHorizontal", len("20_pt"), len("20_pt")},
        {"gapsVertical", len("-2000_pt"), len("0_pt")},
        {"gapsVertical", len("2000_pt"), len("1000_pt")},
        {"marginLeft", len("-20_pt"), len("0_pt")},
        {"marginBottom", len("1_mm"), len("1_mm")},
        {"marginTop", len("20_in"), len("1000_pt")},
    };
    for (const Case& c : cases)
        modeltest::expectStored(*options, c.name, c.value, c.stored);
}

TEST(ExportOptions, NegativeGapsReadFromAProjectBecomeZero)
{
    modeltest::ProjectFixture fixture;
    auto options = fixture.model->exportOptions();
    // Starting from the options' own map keeps every other entry valid, so the two negative gaps
    // are the only difference. It shows that the limits hold for deserialize() as well as for the
    // setters.
    QVariantMap map = options->serialize();
    map.insert("gapsHorizontal", QVariant::fromValue(length("-20_pt")));
    map.insert("gapsVertical", QVariant::fromValue(length("-3_mm")));
    options->deserialize(map, false);
    EXPECT_EQ(options->gapsHorizontal(), length("0_pt"));
    EXPECT_EQ(options->gapsVertical(), length("0_pt"));
}

TEST(ExportOptions, CloneAndUpdateRecordNoUndo)
{
    modeltest::ProjectFixture fixture;
    auto options = fixture.model->exportOptions();
    options->setRows(3);
    // Taken after setRows(), so whatever that call recorded is part of the baseline.
    const int steps = fixture.stack->count();

    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<ExportOptions> copy(options->clone());
    ASSERT_TRUE(copy);
    // Belonging to the detached document is what keeps edits of the copy off the project's undo
    // stack.
    EXPECT_EQ(copy->document(), &toolbox::qt::model::detached::instance().document);
    EXPECT_EQ(copy->rows(), 3);
    copy->setColumns(4);
    copy->setMarginLeft(length("5_mm"));
    copy->setPartialExport(true);
    EXPECT_EQ(options->columns(), 1);
    EXPECT_EQ(fixture.stack->count(), steps);

    int columnSignals = 0;
    // Connected just before update(), so the single signal expected is the one for columns going
    // from 1 to 4.
    QObject::connect(options.get(), &ExportOptions::columnsChanged, [&] { ++columnSignals; });
    options->update(copy.get());
    EXPECT_EQ(options->columns(), 4);
    EXPECT_EQ(options->marginLeft(), length("5_mm"));
    EXPECT_TRUE(options->partialExport());
    EXPECT_EQ(options->rows(), 3);
    EXPECT_EQ(columnSignals, 1);
    EXPECT_EQ(fixture.stack->count(), steps);
}

TEST(CloningOptions, Defaults)
{
    // There is no ProjectFixture in this test to register the types, so it has to be done by hand
    // before constructing by name.
    modeltest::registerTypes();
    auto& shared = toolbox::qt::model::detached::instance();
    std::shared_ptr<CloningOptions> options;
    {
        // The detached document is shared, so construction holds its mutex; the block releases the
        // lock before the checks start.
        std::lock_guard<std::mutex> lock(shared.mutex);
        options = std::dynamic_pointer_cast<CloningOptions>(shared.document.construct("app::model::CloningOptions"));
    }
    EXPECT_EQ(options->columns(), 3);
    EXPECT_EQ(options->rows(), 2);
    EXPECT_EQ(options->offsetHorizontal(), length("5_cm"));
    EXPECT_EQ(options->offsetVertical(), length("3_cm"));
    options->setColumns(50);
    EXPECT_EQ(options->columns(), 20);
    options->setOffsetVertical(length("-1_cm"));
    EXPECT_EQ(options->offsetVertical(), length("0_cm"));
}
