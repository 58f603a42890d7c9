#pragma once

#include <QPointer>
#include <QUndoCommand>

#include <memory>

namespace toolbox::qt::model {

class DataStore;
class Document;

// The swap of a document's root. Keeps both roots alive; does nothing once the document is gone.
class CommandDocumentChangeModel : public QUndoCommand
{
public:
    CommandDocumentChangeModel(Document* document, std::shared_ptr<DataStore> oldRoot,
                               std::shared_ptr<DataStore> newRoot);

    void undo() override;
    void redo() override;

private:
    QPointer<Document> document;
    std::shared_ptr<DataStore> oldRoot;
    std::shared_ptr<DataStore> newRoot;
    bool skipFirstRedo = true;
};

} // namespace toolbox::qt::model
