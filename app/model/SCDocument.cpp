/*
 * Gives a project document a DocumentModel as its root from construction on, and hands that root
 * back under its own class.
 */
#include "app/model/SCDocument.h"

#include "app/model/DocumentModel.h"
#include "app/model/SCVersionHandler.h"
#include "toolbox/qt/model/Properties.h"

namespace app::model {

SCDocument::SCDocument(toolbox::qt::model::UndoStackPtr undoStack)
    : Document(std::make_shared<SCVersionHandler>(this), validators_list_t(), std::move(undoStack))
{
    // Runs once the base is built, since the new root is made for this document.
    createRoot();
}

void SCDocument::createRoot()
{
    setRoot(toolbox::qt::model::makeModel<DocumentModel>(this));
}

std::shared_ptr<DocumentModel> SCDocument::documentModel() const
{
    return std::dynamic_pointer_cast<DocumentModel>(rootModel());
}

} // namespace app::model
