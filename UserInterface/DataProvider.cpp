/*
 * Carries one property's value between a model or plain object and the interface. A read goes from
 * the target through the transformer to QML, and a write takes the opposite way; the change signal
 * then comes back from the target, not from the write. Whether a transformer exists is settled by
 * the type of the value held at setup, and that same fact decides units, precision and step.
 * Length providers also follow the manager's unit, so a unit change makes QML read again without
 * the model changing.
 */
#include "UserInterface/DataProvider.h"

#include "UserInterface/DataProvidersManager.h"
#include "UserInterface/DataTransformer.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/PathListener.h"

#include <QMetaObject>
#include <QMetaProperty>

#include <cmath>

namespace toolbox::qt::ui {

namespace units = toolbox::physical::units;

namespace {

int universalTypeId()
{
    // Looked up by name once and then kept, so the type must be registered with Qt before the
    // first call; otherwise the unknown type's id stays for the whole run.
    static const int id = QMetaType::type("toolbox::paper::universal_t");
    return id;
}

int multiTypeId()
{
    static const int id = QMetaType::type("toolbox::paper::multi_t");
    return id;
}

// QML calls reads and writes from inside its bindings: an exception must not get there.
template <typename Action>
void reportingErrors(const char* where, Action action)
{
    try {
        // When the action throws, whatever the caller assigned before the throw stands. The
        // getters use this by setting their fallback result first.
        action();
    } catch (const toolbox::error::exception& e) {
        // This exception has its own branch because it carries a fatal flag that must reach the
        // event; the standard ones below are only shown.
        toolbox::error::reportErrorEvent(
            e.what(), e.what(), toolbox::error::errorLocation(where, toolbox::error::currentThreadId()),
            toolbox::error::show | (e.fatal ? toolbox::error::fatal : 0));
    } catch (const std::exception& e) {
        toolbox::error::reportErrorEvent(
            e.what(), e.what(), toolbox::error::errorLocation(where, toolbox::error::currentThreadId()),
            toolbox::error::show);
    }
}

// A number that a length or a numeric attribute cannot hold; such a write is dropped.
bool isNonFiniteNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is no number, such as "abc", leaves `ok` false and is not held back here; a length
    // transformer later turns it into 0.
    return ok && !std::isfinite(number);
}

bool isCoarseUnit(units::length unit)
{
    return unit == units::centimeters || unit == units::inches;
}

} // namespace

DataProviderBase::DataProviderBase(QObject* target, const QString& propertyName,
                                   const QMap<QString, QVariant>& parameters)
    : m_target(target)
    , m_propertyName(propertyName)
{
    // A parameter that is absent keeps the member's default, which is why each one is tested
    // instead of being read with a conversion to 0.
    if (parameters.contains(QStringLiteral("precision")))
        m_precision = parameters.value(QStringLiteral("precision")).toInt();
    if (parameters.contains(QStringLiteral("step")))
        m_step = parameters.value(QStringLiteral("step")).toDouble();
    if (parameters.contains(QStringLiteral("scale")))
        m_scale = parameters.value(QStringLiteral("scale")).toDouble();
}

DataProviderBase::~DataProviderBase() = default;

QVariant DataProviderBase::getValue() const
{
    // The int 0 is the answer for a lost target and also for a read that throws, since the
    // assignment below is then never reached.
    QVariant result(0);
    if (!targetAlive())
        return result;
    reportingErrors(Q_FUNC_INFO, [&] { result = toInterface(read()); });
    return result;
}

void DataProviderBase::setValue(const QVariant& value)
{
    // Checked before toModel, because a length cannot hold NaN or infinity and the transformer
    // relies on never being given one.
    if (!targetAlive() || isNonFiniteNumber(value))
        return;
    reportingErrors(Q_FUNC_INFO, [&] { write(toModel(value)); });
}

QString DataProviderBase::getUnits() const
{
    if (!m_lengthProvider)
        return QStringLiteral("??");
    return units::lengthToString(DataProvidersManager::instance()->getCurrentUnits());
}

int DataProviderBase::getPrecision() const
{
    // A centimetre or an inch is many points, so a field needs finer numbers: the default
    // precision 2 becomes 3, and the default step 1.0 becomes 0.1 in getStep.
    if (m_lengthProvider && isCoarseUnit(DataProvidersManager::instance()->getCurrentUnits()))
        return m_precision + 1;
    return m_precision;
}

double DataProviderBase::getStep() const
{
    if (m_lengthProvider && isCoarseUnit(DataProvidersManager::instance()->getCurrentUnits()))
        return m_step * 0.1;
    return m_step;
}

QVariant DataProviderBase::toInterface(const QVariant& value) const
{
    return m_transformer ? m_transformer->toInterface(value) : value;
}

QVariant DataProviderBase::toModel(const QVariant& value) const
{
    return m_transformer ? m_transformer->toModel(value) : value;
}

// Kept out of the constructor because it calls the virtual read(), which the derived class does
// not provide until it is built. If read() throws, the done flag is still false and a later call
// tries again.
void DataProviderBase::setupTransformer()
{
    if (m_setupDone)
        return;
    const int type = read().userType();
    // The unknown type is ruled out first: an unregistered length type and an invalid value both
    // have that id and would otherwise match each other.
    if (type != QMetaType::UnknownType && type == universalTypeId())
        m_transformer.reset(new DataTransformer_CurrentUnits<toolbox::paper::universal_t>);
    else if (type != QMetaType::UnknownType && type == multiTypeId())
        m_transformer.reset(new DataTransformer_CurrentUnits<toolbox::paper::multi_t>);
    m_lengthProvider = !m_transformer.isNull();
    // Only lengths depend on the unit. The done flag keeps a second call from connecting again,
    // which would emit each signal twice.
    if (m_lengthProvider)
        connect(DataProvidersManager::instance(), &DataProvidersManager::systemUnitsChanged, this,
                &DataProviderBase::onSystemUnitsChanged);
    m_setupDone = true;
}

void DataProviderBase::onSystemUnitsChanged()
{
    // The stored length is the same, but its number in the new unit differs, so the value is
    // announced along with its unit, digits and step.
    emit valueChanged();
    emit unitsChanged();
    emit precisionChanged();
    emit stepChanged();
}

DataProvider::DataProvider(toolbox::qt::model::DataStore* model, const QString& key,
                           const QMap<QString, QVariant>& parameters)
    : DataProviderBase(model, key, parameters)
{
    if (!model)
        return;
    // The listener is built from a shared pointer to the model, which a model outside a document
    // may not have. The other branch then listens to the model directly.
    if (auto root = model->asSmartPtr()) {
        m_listener = std::make_shared<toolbox::qt::model::PathListener>(root, key);
        connect(m_listener.get(), &toolbox::qt::model::PathListener::changed, this,
                &DataProviderBase::valueChanged);
    } else {
        // A model the document does not know yet still announces its own attributes.
        connect(model, &toolbox::qt::model::DataStore::dataPropertyChanged, this,
                [this](toolbox::qt::model::DataStore*, const QString& name) {
                    // The model's signal covers all its attributes, so the name is compared to
                    // keep other changes from refreshing this field. The match is on the full
                    // property name.
                    if (name == propertyName())
                        emit valueChanged();
                });
    }
}

DataProvider::~DataProvider() = default;

toolbox::qt::model::DataStore* DataProvider::store()
{
    return qobject_cast<toolbox::qt::model::DataStore*>(target());
}

const toolbox::qt::model::DataStore* DataProvider::store() const
{
    return qobject_cast<const toolbox::qt::model::DataStore*>(target());
}

QVariant DataProvider::read() const
{
    auto* model = const_cast<toolbox::qt::model::DataStore*>(store());
    // The int 0 is no length type, so setupTransformer on a provider without a model picks no
    // transformer.
    if (!model)
        return QVariant(0);
    return toolbox::qt::model::access_point{model, propertyName()}.value();
}

void DataProvider::write(const QVariant& value)
{
    if (auto* model = store())
        toolbox::qt::model::access_point{model, propertyName()}.setValue(value);
}

QVariant DataProvider::getMinBound() const
{
    QVariant result(0);
    auto* model = const_cast<toolbox::qt::model::DataStore*>(store());
    if (!model)
        return result;
    reportingErrors(Q_FUNC_INFO, [&] {
        const QVariant bound = toolbox::qt::model::access_point{model, propertyName()}.minBound();
        // An invalid bound skips the transformer, which always answers with a double and would
        // hide that there is no bound.
        result = bound.isValid() ? toInterface(bound) : bound;
    });
    return result;
}

QVariant DataProvider::getMaxBound() const
{
    // The fallback differs from the lower bound's 0, so a lost target or a failed read still gives
    // a range that is not empty, 0 to 1.
    QVariant result(1);
    auto* model = const_cast<toolbox::qt::model::DataStore*>(store());
    if (!model)
        return result;
    reportingErrors(Q_FUNC_INFO, [&] {
        const QVariant bound = toolbox::qt::model::access_point{model, propertyName()}.maxBound();
        result = bound.isValid() ? toInterface(bound) : bound;
    });
    return result;
}

DataProviderQObj::DataProviderQObj(QObject* object, const QString& propertyName)
    : DataProviderBase(object, propertyName, {})
{
    if (!object)
        return;
    // The property is known only by name at run time, so its signal is looked up through the
    // meta-object. A property without a notify signal gives an empty signature, which getSignal
    // then rejects; this is how the constructor refuses it.
    const QMetaMethod notify = getSignal(object, getPropertySignalSignature(object, propertyName));
    const QMetaMethod own = getSignal(this, QStringLiteral("valueChanged()"));
    connect(object, notify, this, own);
}

QVariant DataProviderQObj::read() const
{
    if (!targetAlive())
        return QVariant();
    return target()->property(propertyName().toLatin1().constData());
}

void DataProviderQObj::write(const QVariant& value)
{
    // The constructor has already found the property on the object, so setProperty reaches a
    // declared property and does not create a dynamic one.
    if (targetAlive())
        target()->setProperty(propertyName().toLatin1().constData(), value);
}

QString getPropertySignalSignature(const QObject* object, const QString& name)
{
    const QByteArray normalized = QMetaObject::normalizedSignature(name.toLocal8Bit().constData());
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(normalized.constData());
    if (index < 0)
        throw toolbox::error::exception("Wrong property name");
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal())
        return QString();
    return QString::fromLatin1(property.notifySignal().methodSignature());
}

QMetaMethod getSignal(QObject* object, const QString& signature)
{
    // Signals are found by their normalized text, so spaces in the given signature do not matter.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature.toLatin1().constData());
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfSignal(normalized.constData());
    if (index < 0)
        throw toolbox::error::exception("Wrong method name");
    return meta->method(index);
}

} // namespace toolbox::qt::ui
