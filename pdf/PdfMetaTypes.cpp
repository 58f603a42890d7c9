/*
 * Teaches Qt's type system to stream the PDF pointer types and to convert colours to and from
 * text. This has to run before variants holding these types are streamed or converted.
 */
#include "pdf/PdfMetaTypes.h"

#include "pdf/Color.h"
#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "toolbox/qt/BoundedVariantReader.h"

#include <QDataStream>

namespace pdf {

void registerMetaTypes()
{
    // A function-local static is initialised exactly once, with concurrent callers waiting, so the
    // lambda's registrations are not repeated.
    static const bool registered = [] {
        qRegisterMetaTypeStreamOperators<NamePtr>("pdf::NamePtr");
        qRegisterMetaTypeStreamOperators<ReferencePtr>("pdf::ReferencePtr");
        qRegisterMetaTypeStreamOperators<StreamPtr>("pdf::StreamPtr");
        qRegisterMetaTypeStreamOperators<ColorPtr>("pdf::ColorPtr");
        toolbox::qt::addModelLeafType(qMetaTypeId<ColorPtr>());
        QMetaType::registerConverter<ColorPtr, QString>([](const ColorPtr& color) { return Color::asQString(color); });
        QMetaType::registerConverter<QString, ColorPtr>([](const QString& text) { return Color::fromQString(text); });
        return true;
    }();
    (void)registered;
}

} // namespace pdf
