#pragma once

#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace toolbox::qt::model {
class DataStore;
class PathListener;
} // namespace toolbox::qt::model

namespace toolbox::qt::ui {

class DataTransformer;

// The view of one property of one object that a numeric field of the user interface binds to
// through "value". A paper length is shown as a number in the current unit of
// DataProvidersManager; everything else passes unchanged.
//
// Parameters: "precision" (int, default 2), "step" (double, default 1.0) and "scale" (double,
// default 1.0, handed to QML untouched); a value that does not convert gives 0.
//
// The target is held weakly: once it is gone, reads give the int 0 and writes do nothing.
// A written number that is NaN or infinite is ignored: nothing is written.
// Writing never emits valueChanged itself; it comes back from the property's change.
// Errors of reads and writes called from QML become error events (shown), never exceptions.
// GUI thread only. Call setupTransformer() once after construction.
class DataProviderBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ getValue WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString units READ getUnits NOTIFY unitsChanged)
    Q_PROPERTY(int precision READ getPrecision NOTIFY precisionChanged)
    Q_PROPERTY(double step READ getStep NOTIFY stepChanged)
    Q_PROPERTY(double scale READ getScale CONSTANT)

public:
    DataProviderBase(QObject* target, const QString& propertyName,
                     const QMap<QString, QVariant>& parameters);
    ~DataProviderBase() override;

    QVariant getValue() const;
    void setValue(const QVariant& value);
    // The short unit name of the current unit for a length provider, "??" otherwise.
    QString getUnits() const;
    // In centimetres and inches one digit more and a tenth of the step.
    int getPrecision() const;
    double getStep() const;
    double getScale() const { return m_scale; }

    bool isLengthProvider() const { return m_lengthProvider; }
    QObject* target() const { return m_target.data(); }
    const QString& propertyName() const { return m_propertyName; }

    virtual QVariant toInterface(const QVariant& value) const;
    virtual QVariant toModel(const QVariant& value) const;
    virtual QVariant read() const = 0;
    virtual void write(const QVariant& value) = 0;
    // Chooses the transformer from the value held now; later calls do nothing.
    virtual void setupTransformer();

signals:
    void valueChanged();
    void unitsChanged();
    void precisionChanged();
    void stepChanged();

public slots:
    void onSystemUnitsChanged();

protected:
    bool targetAlive() const { return !m_target.isNull(); }

private:
    bool m_setupDone = false;
    QPointer<QObject> m_target;
    QString m_propertyName;
    bool m_lengthProvider = false;
    QSharedPointer<DataTransformer> m_transformer;
    int m_precision = 2;
    double m_step = 1.0;
    double m_scale = 1.0;
};

// A provider over an attribute of a model; writes are the model's undoable attribute change.
// Made with a null model it reads 0 and is no length provider.
class DataProvider : public DataProviderBase
{
    Q_OBJECT
    Q_PROPERTY(QVariant minBound READ getMinBound NOTIFY minBoundChanged)
    Q_PROPERTY(QVariant maxBound READ getMaxBound NOTIFY maxBoundChanged)

public:
    DataProvider(toolbox::qt::model::DataStore* model, const QString& key,
                 const QMap<QString, QVariant>& parameters);
    ~DataProvider() override;

    // The attribute's bounds shown as the value is; with the target gone the int 0 and 1.
    // A missing bound stays invalid.
    QVariant getMinBound() const;
    QVariant getMaxBound() const;

    QVariant read() const override;
    void write(const QVariant& value) override;

    // The target as a model; null when it is gone or is no model.
    toolbox::qt::model::DataStore* store();
    const toolbox::qt::model::DataStore* store() const;

signals:
    void minBoundChanged();
    void maxBoundChanged();

private:
    std::shared_ptr<toolbox::qt::model::PathListener> m_listener;
};

// A provider over a property of any QObject. Throws toolbox::error::exception from the
// constructor: "Wrong property name" when the object lacks the property, "Wrong method name"
// when the property has no notify signal.
class DataProviderQObj : public DataProviderBase
{
    Q_OBJECT
public:
    DataProviderQObj(QObject* object, const QString& propertyName);

    QVariant read() const override;
    void write(const QVariant& value) override;
};

// The signature of the notify signal of the property `name` of `object`; empty when it has
// none. Throws toolbox::error::exception "Wrong property name" when there is no such property.
QString getPropertySignalSignature(const QObject* object, const QString& name);
// The signal of `object` with that signature. Throws toolbox::error::exception
// "Wrong method name" when there is none.
QMetaMethod getSignal(QObject* object, const QString& signature);

} // namespace toolbox::qt::ui
