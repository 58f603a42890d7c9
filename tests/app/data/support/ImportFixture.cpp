/*
 * Sets up an empty project for the import tests and turns a string table back into plain rows for
 * comparison.
 */
#include "app/data/support/ImportFixture.h"

#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"

namespace importtest {

void registerTypes()
{
    app::model::registerMetaTypes();
}

ProjectFixture::ProjectFixture()
    : stack(new QUndoStack)
{
    registerTypes();
    document = std::make_unique<app::model::SCDocument>(stack);
    model = document->documentModel();
    stack->clear();
}

ProjectFixture::~ProjectFixture() = default;

QList<QStringList> rowsOf(const app::model::StringTable& table)
{
    QList<QStringList> rows;
    const QStringList names = table.columns()->strings();
    if (!names.isEmpty())
        rows << names;
    for (int i = 0;; ++i) {
        const auto row = table.row(i);
        if (!row)
            break;
        // A table without names gets an empty header row, so data starts at index 1: a single row
        // {"1"} gives {{}, {"1"}}.
        if (rows.isEmpty())
            rows << QStringList();
        rows << row->strings();
    }
    return rows;
}

} // namespace importtest
