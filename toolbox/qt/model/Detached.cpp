#include "toolbox/qt/model/Detached.h"

#include <QCoreApplication>

namespace toolbox::qt::model {

detached::detached()
    : document(std::make_shared<vh>(), Document::validators_list_t())
{
    // The first user may be a worker thread that ends; the document belongs to the main thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        document.moveToThread(app->thread());
}

detached& detached::instance()
{
    static detached record;
    return record;
}

} // namespace toolbox::qt::model
