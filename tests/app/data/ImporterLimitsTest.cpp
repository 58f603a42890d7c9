#include "app/data/Importer.h"

#include "app/data/support/ImportFixture.h"
#include "app/model/ProjectLimits.h"
#include "app/model/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Reads `rows` from nowhere.
class RowsImporter : public app::data::Importer
{
public:
    explicit RowsImporter(QList<QStringList> rows)
        : Importer(QStringLiteral("Rows"), {})
        , rows(std::move(rows))
    {
        invalidateTable();
    }

    void loadWholeData(QList<QStringList>& out) override { out = rows; }

    QList<QStringList> rows;
};

QList<QStringList> oneColumn(int rows)
{
    QList<QStringList> table{{QStringLiteral("Number")}};
    const QStringList row{QStringLiteral("7")};
    for (int r = 0; r < rows; ++r)
        table << row;
    return table;
}

} // namespace

// A table no project can hold is refused at import, with the reason as its issue, instead of
// failing every save later.
TEST(ImporterLimits, ATableBeyondTheProjectLimitsIsRefused)
{
    importtest::registerTypes();
    const qint64 most = app::model::ProjectLimits().tableRows;

    RowsImporter fits(oneColumn(3));
    ASSERT_NE(fits.table(), nullptr);
    EXPECT_EQ(fits.table()->count(), 3);
    EXPECT_TRUE(fits.issues().isEmpty());

    RowsImporter over(oneColumn(int(most) + 1));
    ASSERT_NE(over.table(), nullptr);
    EXPECT_EQ(over.table()->count(), 0);
    EXPECT_EQ(over.issues(), QStringList{QStringLiteral("The table has %1 rows; a project holds at most %2.")
                                             .arg(most + 1)
                                             .arg(most)});
}
