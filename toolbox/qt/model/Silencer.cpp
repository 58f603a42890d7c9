/*
 * Switches undo recording off, saving the earlier setting first, so an inner instance saves and
 * restores "off".
 */
#include "toolbox/qt/model/Silencer.h"

#include "toolbox/qt/model/Document.h"

namespace toolbox::qt::model {

silencer::silencer(Document* document_)
    : document(document_)
    , previous(document_->isUndoEnabled())
{
    document->setUndoEnabled(false);
}

silencer::~silencer()
{
    document->setUndoEnabled(previous);
}

} // namespace toolbox::qt::model
