#pragma once

#include "app/model/UniVector2.h"
#include "pdf/Color.h"
#include "toolbox/qt/model/DataStore.h"

#include <QVariantMap>

#include <memory>

namespace app::model {

// An element placed on a page template and bound to one column of the string table. Position
// and size are made by the element itself; their components change on the vectors.
class GraphicsElement : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(QString column READ column WRITE setColumn NOTIFY columnChanged)
    Q_PROPERTY(app::model::UniVector2* position READ positionRaw NOTIFY positionChanged)
    Q_PROPERTY(pdf::ColorPtr color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(int anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(bool hasSize READ hasSize WRITE setHasSize NOTIFY hasSizeChanged)
    Q_PROPERTY(app::model::UniVector2* elementSize READ elementSizeRaw NOTIFY elementSizeChanged)
    Q_PROPERTY(app::model::GraphicsElement::BackgroundMode backgroundMode READ backgroundMode
                   WRITE setBackgroundMode NOTIFY backgroundModeChanged)
    Q_PROPERTY(pdf::ColorPtr backgroundColor READ backgroundColor WRITE setBackgroundColor
                   NOTIFY backgroundColorChanged)
    Q_PROPERTY(QVariantMap qmlColor READ qmlColor WRITE setQmlColor NOTIFY colorChanged)
    Q_PROPERTY(QVariantMap qmlBackgroundColor READ qmlBackgroundColor WRITE setQmlBackgroundColor
                   NOTIFY backgroundColorChanged)

public:
    enum BackgroundMode : quint8 { None = 0, Conent = 1, Whole = 2 };
    Q_ENUM(BackgroundMode)

    // Anchor bits.
    enum : int { anchorLeft = 1, anchorRight = 2, anchorTop = 4, anchorBottom = 8 };

    Q_INVOKABLE explicit GraphicsElement(toolbox::qt::model::Document* document);

    QString column() const;
    void setColumn(const QString& value);
    std::shared_ptr<UniVector2> position() const;
    UniVector2* positionRaw() const;
    pdf::ColorPtr color() const;
    void setColor(const pdf::ColorPtr& value);
    double angle() const;
    void setAngle(double value);
    int anchor() const;
    void setAnchor(int value);
    double scale() const;
    void setScale(double value);
    bool hasSize() const;
    void setHasSize(bool value);
    std::shared_ptr<UniVector2> elementSize() const;
    UniVector2* elementSizeRaw() const;
    BackgroundMode backgroundMode() const;
    void setBackgroundMode(BackgroundMode value);
    pdf::ColorPtr backgroundColor() const;
    void setBackgroundColor(const pdf::ColorPtr& value);

    // The QML colour maps (empty, with an error event, for a colour without a preview); a map
    // that describes no colour changes nothing.
    QVariantMap qmlColor() const;
    void setQmlColor(const QVariantMap& map);
    QVariantMap qmlBackgroundColor() const;
    void setQmlBackgroundColor(const QVariantMap& map);

    // The class name, e.g. "app::model::TextElement".
    Q_INVOKABLE QString typeName() const;

    // A stored colour that does not read as a usable colour keeps the attribute's default, with
    // a warning in the log naming the attribute.
    void deserializeProperty(const QString& name, sDataPropertyInfo& info, const QVariant& stored,
                             bool resetFirst) override;

signals:
    void columnChanged();
    void positionChanged();
    void colorChanged();
    void angleChanged();
    void anchorChanged();
    void scaleChanged();
    void hasSizeChanged();
    void elementSizeChanged();
    void backgroundModeChanged();
    void backgroundColorChanged();

private:
    toolbox::qt::model::DataPropertyRef columnRef{this, "column"};
    toolbox::qt::model::DataPropertyRef positionRef{this, "position"};
    toolbox::qt::model::DataPropertyRef colorRef{this, "color"};
    toolbox::qt::model::DataPropertyRef angleRef{this, "angle"};
    toolbox::qt::model::DataPropertyRef scaleRef{this, "scale"};
    toolbox::qt::model::DataPropertyRef anchorRef{this, "anchor"};
    toolbox::qt::model::DataPropertyRef hasSizeRef{this, "hasSize"};
    toolbox::qt::model::DataPropertyRef elementSizeRef{this, "elementSize"};
    toolbox::qt::model::DataPropertyRef backgroundModeRef{this, "backgroundMode"};
    toolbox::qt::model::DataPropertyRef backgroundColorRef{this, "backgroundColor"};
};

} // namespace app::model
