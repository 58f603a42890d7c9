/*
 * Keeps two sets of options as named entries in the DataStore base instead of in C++ members. Each
 * constructor registers its names with a default and, for numbers and lengths, a lowest and a
 * highest value; the getters then read an entry by name and the setters pass the new value to
 * set_dataProperty. The name is the only link between these places, so registration, getter and
 * setter must spell it alike. Whole sets of export options travel through serialize and
 * deserialize rather than property by property.
 */
#include "app/model/ExportOptions.h"

#include "app/model/ModelAccess.h"
#include "toolbox/qt/model/Detached.h"

#include <QQmlEngine>

namespace app::model {

namespace {

using toolbox::physical::units::centimeters;
using toolbox::physical::units::points;

// Default, lowest and highest value are all taken in the one `unit`, so the call for
// "offsetHorizontal" with 5, 0, 100 and centimeters means 5 cm within 0 to 100 cm. A bound in
// another unit has to be converted before it is passed in.
void registerLength(toolbox::qt::model::DataStore* model, const char* name, double value, double min, double max,
                    toolbox::physical::units::length unit)
{
    model->registerDataProperty(name, lengthVariant(value, unit), lengthVariant(min, unit), lengthVariant(max, unit),
                                toolbox::qt::model::DataStore::plainValue);
}

} // namespace

ExportOptions::ExportOptions(toolbox::qt::model::Document* document)
    : DataStore(document)
{
    registerDataProperty("multipleCopies", false, boundNone(), boundNone(), plainValue);
    // Both counts start at 1, so the grid has at least one cell: 1 x 1 by default and 100 x 100 =
    // 10000 cells at the upper bounds.
    registerDataProperty("rows", 1, 1, 100, plainValue);
    registerDataProperty("columns", 1, 1, 100, plainValue);
    registerLength(this, "gapsHorizontal", 0, 0, 1000, points);
    registerLength(this, "gapsVertical", 0, 0, 1000, points);
    registerLength(this, "marginLeft", 0, 0, 1000, points);
    registerLength(this, "marginTop", 0, 0, 1000, points);
    registerLength(this, "marginRight", 0, 0, 1000, points);
    registerLength(this, "marginBottom", 0, 0, 1000, points);
    registerDataProperty("partialExport", false, boundNone(), boundNone(), plainValue);
    // The defaults describe 1000 rows beginning with row 1. Each number is bounded on its own and
    // neither is compared with the other or with the size of a table, so code that uses the range
    // has to cut it to the rows that exist.
    registerDataProperty("firstRow", 1, 1, 100000, plainValue);
    registerDataProperty("numRows", 1000, 1, 100000, plainValue);
}

ExportOptions* ExportOptions::clone()
{
    toolbox::qt::model::Document* detachedDocument = nullptr;
    {
        // The lock is held only while the address of the shared detached document is taken; the
        // copy is built after the block has released it.
        auto& record = toolbox::qt::model::detached::instance();
        std::lock_guard<std::mutex> lock(record.mutex);
        detachedDocument = &record.document;
    }
    // metaObject() is virtual, so a subclass with its own Q_OBJECT is cloned as that subclass. The
    // call finds the constructor through the meta-object, which needs it to be Q_INVOKABLE with
    // this exact parameter type; otherwise it returns null.
    QObject* object = metaObject()->newInstance(Q_ARG(toolbox::qt::model::Document*, detachedDocument));
    auto* copy = qobject_cast<ExportOptions*>(object);
    // Covers a failed construction as well as an object of another class: the cast gives null for
    // both, and deleting a null pointer does nothing.
    if (!copy) {
        delete object;
        return nullptr;
    }
    // The copy has just been built with its defaults, so no reset is asked for before the values
    // are read in.
    copy->deserialize(serialize(), false);
    // From here on the QML garbage collector may delete the copy once no script refers to it, so
    // C++ code must not hold on to the returned pointer.
    QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
    return copy;
}

void ExportOptions::update(ExportOptions* opts)
{
    // Null and the object itself are ignored. The source is serialized completely before the first
    // value is read in.
    if (opts && opts != this)
        deserialize(opts->serialize(), false);
}

bool ExportOptions::multipleCopies() const
{
    // The braces build a property reference from the object and the name. It takes a non-const
    // pointer, hence the cast in a const getter that only reads.
    return readValue<bool>({const_cast<ExportOptions*>(this), "multipleCopies"});
}

void ExportOptions::setMultipleCopies(bool value)
{
    set_dataProperty(QStringLiteral("multipleCopies"), value);
}

int ExportOptions::rows() const
{
    return readValue<int>({const_cast<ExportOptions*>(this), "rows"});
}

void ExportOptions::setRows(int value)
{
    set_dataProperty(QStringLiteral("rows"), value);
}

int ExportOptions::columns() const
{
    return readValue<int>({const_cast<ExportOptions*>(this), "columns"});
}

void ExportOptions::setColumns(int value)
{
    set_dataProperty(QStringLiteral("columns"), value);
}

toolbox::paper::universal_t ExportOptions::gapsHorizontal() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "gapsHorizontal"});
}

void ExportOptions::setGapsHorizontal(const toolbox::paper::universal_t& value)
{
    // The length type has no implicit conversion to QVariant as bool and int have, so it is
    // wrapped explicitly; the other length setters do the same.
    set_dataProperty(QStringLiteral("gapsHorizontal"), QVariant::fromValue(value));
}

toolbox::paper::universal_t ExportOptions::gapsVertical() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "gapsVertical"});
}

void ExportOptions::setGapsVertical(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("gapsVertical"), QVariant::fromValue(value));
}

toolbox::paper::universal_t ExportOptions::marginLeft() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "marginLeft"});
}

void ExportOptions::setMarginLeft(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("marginLeft"), QVariant::fromValue(value));
}

toolbox::paper::universal_t ExportOptions::marginTop() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "marginTop"});
}

void ExportOptions::setMarginTop(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("marginTop"), QVariant::fromValue(value));
}

toolbox::paper::universal_t ExportOptions::marginRight() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "marginRight"});
}

void ExportOptions::setMarginRight(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("marginRight"), QVariant::fromValue(value));
}

toolbox::paper::universal_t ExportOptions::marginBottom() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<ExportOptions*>(this), "marginBottom"});
}

void ExportOptions::setMarginBottom(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("marginBottom"), QVariant::fromValue(value));
}

bool ExportOptions::partialExport() const
{
    return readValue<bool>({const_cast<ExportOptions*>(this), "partialExport"});
}

void ExportOptions::setPartialExport(bool value)
{
    set_dataProperty(QStringLiteral("partialExport"), value);
}

int ExportOptions::firstRow() const
{
    return readValue<int>({const_cast<ExportOptions*>(this), "firstRow"});
}

void ExportOptions::setFirstRow(int value)
{
    set_dataProperty(QStringLiteral("firstRow"), value);
}

int ExportOptions::numRows() const
{
    return readValue<int>({const_cast<ExportOptions*>(this), "numRows"});
}

void ExportOptions::setNumRows(int value)
{
    set_dataProperty(QStringLiteral("numRows"), value);
}

CloningOptions::CloningOptions(toolbox::qt::model::Document* document)
    : DataStore(document)
{
    // The names "columns" and "rows" also exist in ExportOptions, but with other limits: 50
    // columns lie within the bounds there and beyond the 20 allowed here.
    registerDataProperty("columns", 3, 1, 20, plainValue);
    registerDataProperty("rows", 2, 1, 20, plainValue);
    registerLength(this, "offsetHorizontal", 5, 0, 100, centimeters);
    registerLength(this, "offsetVertical", 3, 0, 100, centimeters);
}

int CloningOptions::columns() const
{
    return readValue<int>({const_cast<CloningOptions*>(this), "columns"});
}

void CloningOptions::setColumns(int value)
{
    set_dataProperty(QStringLiteral("columns"), value);
}

int CloningOptions::rows() const
{
    return readValue<int>({const_cast<CloningOptions*>(this), "rows"});
}

void CloningOptions::setRows(int value)
{
    set_dataProperty(QStringLiteral("rows"), value);
}

toolbox::paper::universal_t CloningOptions::offsetHorizontal() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<CloningOptions*>(this), "offsetHorizontal"});
}

void CloningOptions::setOffsetHorizontal(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("offsetHorizontal"), QVariant::fromValue(value));
}

toolbox::paper::universal_t CloningOptions::offsetVertical() const
{
    return readValue<toolbox::paper::universal_t>({const_cast<CloningOptions*>(this), "offsetVertical"});
}

void CloningOptions::setOffsetVertical(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("offsetVertical"), QVariant::fromValue(value));
}

} // namespace app::model
