/*
 * Holds two lengths, each with its unit, as the data properties "x" and "y". Both constructors end
 * in registerLength(), which sets default and bounds; the accessors then read through references
 * and write by the same names.
 */
#include "app/model/UniVector2.h"

#include "app/model/ModelAccess.h"

#include <limits>

namespace app::model {

namespace {

// Marks a missing bound. NaN is unequal even to itself, so test for it with std::isnan, not with
// ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One unit applies to all three numbers: {10, 0, kNone, points} means 10 pt by default, at least 0
// pt and no upper bound.
void registerLength(toolbox::qt::model::DataStore* model, const char* name,
                    const UniVector2::LengthSpec& spec)
{
    model->registerDataProperty(name, lengthVariant(spec.value, spec.unit), lengthVariant(spec.min, spec.unit),
                                lengthVariant(spec.max, spec.unit), toolbox::qt::model::DataStore::plainValue);
}

} // namespace

UniVector2::UniVector2(toolbox::qt::model::Document* document)
    : UniVector2(document, {0, kNone, kNone, toolbox::physical::units::points},
                 {0, kNone, kNone, toolbox::physical::units::points})
{
}

UniVector2::UniVector2(toolbox::qt::model::Document* document, const LengthSpec& x, const LengthSpec& y)
    : DataStore(document)
{
    registerLength(this, "x", x);
    registerLength(this, "y", y);
}

toolbox::paper::universal_t UniVector2::x() const
{
    return readValue<toolbox::paper::universal_t>(xRef);
}

toolbox::paper::universal_t UniVector2::y() const
{
    return readValue<toolbox::paper::universal_t>(yRef);
}

void UniVector2::setX(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("x"), QVariant::fromValue(value));
}

void UniVector2::setY(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("y"), QVariant::fromValue(value));
}

} // namespace app::model
