#include "ModelTestSupport.h"
#include "app/model/DocumentModel.h"
#include "app/model/ProjectFile.h"
#include "app/model/StringTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Text typed into the table can still hold what a project file cannot store; the refused save
// names the cell as the user counts it and leaves the old file as it was.
TEST(TableSaveError, NamesTheRowAndColumnOfTheCell)
{
    const QString vt(QChar(0xB));
    const struct
    {
        const char* name;
        QList<QStringList> rows;
        std::string error;
    } cases[] = {
        {"a data cell", {{"a", "b"}, {"1", "2"}, {"3", "x" + vt}},
         "Cannot save 'root.table.items[1].items[1].value' (row 2, column 2 of the table): its text holds the "
         "character U+000B, which XML cannot store."},
        {"a column name", {{"a", QString("b") + QChar(0xD800)}, {"1", "2"}},
         "Cannot save 'root.table.columns.items[1].value' (the name of column 2 of the table): its text holds an "
         "unpaired surrogate U+D800, which XML cannot store."},
        {"the first cell", {{"a"}, {QString(QChar(0x1B))}},
         "Cannot save 'root.table.items[0].items[0].value' (row 1, column 1 of the table): its text holds the "
         "character U+001B, which XML cannot store."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ProjectFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath("project.stubcraft");
        fixture.model->table()->setRows({{"old"}});
        ASSERT_EQ(modeltest::errorOf([&] { app::model::saveProject(*fixture.document, path); }), "no error");
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray old = saved.readAll();
        saved.close();

        fixture.model->table()->setRows(c.rows);
        EXPECT_EQ(modeltest::errorOf([&] { app::model::saveProject(*fixture.document, path); }), c.error);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), old);
    }
}
