#include "pdf/PdfMetaTypes.h"

#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"

#include <QDataStream>

namespace pdf {

void registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaTypeStreamOperators<NamePtr>("pdf::NamePtr");
        qRegisterMetaTypeStreamOperators<ReferencePtr>("pdf::ReferencePtr");
        qRegisterMetaTypeStreamOperators<StreamPtr>("pdf::StreamPtr");
        return true;
    }();
    (void)registered;
}

} // namespace pdf
