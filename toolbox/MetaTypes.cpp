#include "toolbox/MetaTypes.h"

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/BoundedVariantReader.h"
#include "toolbox/qt/UtilityMetaTypes.h"
#include "toolbox/qt/model/ModelMetaTypes.h"

#include <QMetaType>

namespace toolbox {

namespace {

template <typename Length>
void registerLength(const char* name, const char* shortName)
{
    qRegisterMetaType<Length>(name);
    qRegisterMetaType<Length>(shortName);  // alias without the toolbox prefix
    qRegisterMetaTypeStreamOperators<Length>(name);
    qt::addModelLeafType(qMetaTypeId<Length>());
    QMetaType::registerConverter<Length, QString>(&Length::toString);
    QMetaType::registerConverter<QString, Length>(&Length::fromString);
    QMetaType::registerComparators<Length>();
}

// One line per registration; keep it a plain list.
void registerAll()
{
    registerLength<paper::universal_t>("toolbox::paper::universal_t", "paper::universal_t");
    registerLength<paper::multi_t>("toolbox::paper::multi_t", "paper::multi_t");
    qRegisterMetaType<physical::units::length>("toolbox::physical::units::length");
    qt::model::registerModelMetaTypes();
    qt::registerUtilityMetaTypes();
}

} // namespace

void registerMetaTypes()
{
    // A function-local static runs its initialiser once, and other threads wait for it.
    static const bool registered = (registerAll(), true);
    (void)registered;
}

} // namespace toolbox
