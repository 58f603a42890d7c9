#pragma once

#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QUndoStack>

#include <memory>

namespace app::model {
class DocumentModel;
class SCDocument;
class StringTable;
} // namespace app::model

namespace importtest {

// Registers the application's model types (idempotent).
void registerTypes();

// An open project with its own undo stack, empty.
struct ProjectFixture
{
    ProjectFixture();
    ~ProjectFixture();

    QSharedPointer<QUndoStack> stack;
    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::DocumentModel> model;
};

// Column names first, then the data rows; nothing for a table without names or rows.
QList<QStringList> rowsOf(const app::model::StringTable& table);

} // namespace importtest
