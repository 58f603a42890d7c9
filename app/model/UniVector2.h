#pragma once

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/DataStore.h"

namespace app::model {

// Two lengths: the position or the reserved size of an element.
class UniVector2 : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::paper::universal_t x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(toolbox::paper::universal_t y READ y WRITE setY NOTIFY yChanged)

public:
    // One component: default, minimum and maximum in `unit`; a NaN bound is no bound.
    struct LengthSpec
    {
        double value = 0;
        double min = 0;
        double max = 0;
        toolbox::physical::units::length unit = toolbox::physical::units::points;
    };

    // Both components 0 pt without bounds.
    Q_INVOKABLE explicit UniVector2(toolbox::qt::model::Document* document);
    UniVector2(toolbox::qt::model::Document* document, const LengthSpec& x, const LengthSpec& y);

    toolbox::paper::universal_t x() const;
    toolbox::paper::universal_t y() const;
    void setX(const toolbox::paper::universal_t& value);
    void setY(const toolbox::paper::universal_t& value);

signals:
    void xChanged();
    void yChanged();

private:
    toolbox::qt::model::DataPropertyRef xRef{this, "x"};
    toolbox::qt::model::DataPropertyRef yRef{this, "y"};
};

} // namespace app::model
