/*
 * Swaps a document's root between two kept models, holding the document's silencer during setRoot
 * so that the swap is not itself recorded.
 */
#include "toolbox/qt/model/CommandDocumentChangeModel.h"

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

namespace toolbox::qt::model {

CommandDocumentChangeModel::CommandDocumentChangeModel(Document* document_,
                                                       std::shared_ptr<DataStore> oldRoot_,
                                                       std::shared_ptr<DataStore> newRoot_)
    : document(document_)
    , oldRoot(std::move(oldRoot_))
    , newRoot(std::move(newRoot_))
{
    setText(QString(""));
}

void CommandDocumentChangeModel::redo()
{
    // QUndoStack::push calls redo at once, when newRoot is expected to be in place already; later
    // calls do set it.
    if (skipFirstRedo) {
        skipFirstRedo = false;
        return;
    }
    if (!document)
        return;
    auto quiet = document->silencer();
    document->setRoot(newRoot);
}

void CommandDocumentChangeModel::undo()
{
    if (!document)
        return;
    auto quiet = document->silencer();
    document->setRoot(oldRoot);
}

} // namespace toolbox::qt::model
