/*
 * Pushes a fake import's preview into a project and checks that both tables point at the same cell
 * storage, which can still be read through the project after the importer is destroyed.
 */
#include "app/data/Importer.h"

#include "app/data/support/ImportFixture.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"

#include <gtest/gtest.h>

namespace {

class RowsImporter : public app::data::Importer
{
public:
    RowsImporter()
        : Importer(QStringLiteral("Rows"), {})
    {
    }

    void loadWholeData(QList<QStringList>& rows) override { rows = next; }

    using Importer::invalidateTable;

    QList<QStringList> next;
};

} // namespace

TEST(Importer, PushedTableSharesThePreviewCellsAndOutlivesTheImporter)
{
    importtest::ProjectFixture project;
    std::shared_ptr<const app::model::TableCells> previewCells;
    {
        RowsImporter importer;
        importer.next = {{"Name", "Seat"}, {"Ada", "1"}, {"Bo"}};
        // table() returns null until the first invalidation, so this must come before it.
        importer.invalidateTable();
        app::model::StringTable* preview = importer.table();
        ASSERT_NE(preview, nullptr);
        previewCells = preview->cells();
        ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
        // Shared pointers compare by address, so a copy with equal text would fail here.
        EXPECT_EQ(project.model->table()->cells(), previewCells);
    }
    // The short row was padded by the import, and the rows stay once the importer is gone.
    EXPECT_EQ(importtest::rowsOf(*project.model->table()),
              (QList<QStringList>{{"Name", "Seat"}, {"Ada", "1"}, {"Bo", ""}}));
}
