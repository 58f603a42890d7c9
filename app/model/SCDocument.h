#pragma once

#include "toolbox/qt/model/Document.h"

#include <memory>

namespace app::model {

class DocumentModel;

// The open project: a model document whose root is a DocumentModel, with the version handler
// of the project format and the application's undo stack.
class SCDocument : public toolbox::qt::model::Document
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit SCDocument(toolbox::qt::model::UndoStackPtr undoStack);

    // The root as a DocumentModel; empty when the root is of another class.
    std::shared_ptr<DocumentModel> documentModel() const;

private:
    void createRoot();
};

} // namespace app::model
