#pragma once

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"

#include <QObject>
#include <QUndoStack>

#include <memory>

namespace uitest {

// A model with one attribute of each kind the controls and providers meet: "flag" (bool),
// "mode" (an enumeration's index 0..2), "name" (text), "ratio" (double 0..10), "rows" (int
// 1..20), "length" (universal_t, 10 mm, bounds 1 pt..1 m) and "multi" (multi_t).
class SampleModel : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(bool flag READ flag WRITE setFlag NOTIFY flagChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(double ratio READ ratio WRITE setRatio NOTIFY ratioChanged)
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY rowsChanged)

public:
    Q_INVOKABLE explicit SampleModel(toolbox::qt::model::Document* document);

    bool flag();
    void setFlag(bool value);
    int mode();
    void setMode(int value);
    QString name();
    void setName(const QString& value);
    double ratio();
    void setRatio(double value);
    int rows();
    void setRows(int value);

signals:
    void flagChanged();
    void modeChanged();
    void nameChanged();
    void ratioChanged();
    void rowsChanged();
    void lengthChanged();
    void multiChanged();
};

// A document with its own undo stack holding one SampleModel as root.
struct SampleDocument
{
    SampleDocument();
    ~SampleDocument();

    QSharedPointer<QUndoStack> stack;
    std::unique_ptr<toolbox::qt::model::Document> document;
    std::shared_ptr<SampleModel> model;
};

} // namespace uitest
