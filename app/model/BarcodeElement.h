/*
 * Declares an element whose settings live in the base's data properties, not in plain members. Qt
 * properties expose them with a change signal each, and the references at the end tie the typed
 * getters to the stored values by name.
 */
#pragma once

#include "app/model/PathElementBase.h"
#include "toolbox/paper/MultiUnit.h"

namespace app::model {

// A barcode of one symbology. With overrideSymbolHeight, symbolHeight is the bar height of a
// linear symbology or the symbol width of a two-dimensional one.
class BarcodeElement : public PathElementBase
{
    Q_OBJECT
    Q_PROPERTY(app::model::BarcodeElement::Symbology symbology READ symbology WRITE setSymbology NOTIFY symbologyChanged)
    Q_PROPERTY(bool overrideSymbolHeight READ overrideSymbolHeight WRITE setOverrideSymbolHeight
                   NOTIFY overrideSymbolHeightChanged)
    Q_PROPERTY(toolbox::paper::universal_t symbolHeight READ symbolHeight WRITE setSymbolHeight
                   NOTIFY symbolHeightChanged)

public:
    // The numbers are written out, so reordering the list or adding an entry leaves the existing
    // values unchanged. The quint8 base limits them to 0 to 255.
    enum Symbology : quint8 {
        Codabar = 0,
        Code128 = 1,
        Code39 = 2,
        Code93 = 3,
        DataMatrix = 4,
        ITF14 = 5,
        PDF417 = 6,
        QRCode = 7,
        EAN13 = 8,
    };
    // Gives Qt's meta-object system the enumerator names; it has to follow the enum's declaration.
    Q_ENUM(Symbology)

    Q_INVOKABLE explicit BarcodeElement(toolbox::qt::model::Document* document);

    Symbology symbology() const;
    void setSymbology(Symbology value);
    bool overrideSymbolHeight() const;
    void setOverrideSymbolHeight(bool value);
    toolbox::paper::universal_t symbolHeight() const;
    void setSymbolHeight(const toolbox::paper::universal_t& value);

signals:
    void symbologyChanged();
    void overrideSymbolHeightChanged();
    void symbolHeightChanged();

private:
    // Members are initialized before the constructor body runs, so these references exist before
    // the properties they name are registered. Renaming a property means changing its text here
    // too.
    toolbox::qt::model::DataPropertyRef symbologyRef{this, "symbology"};
    toolbox::qt::model::DataPropertyRef overrideSymbolHeightRef{this, "overrideSymbolHeight"};
    toolbox::qt::model::DataPropertyRef symbolHeightRef{this, "symbolHeight"};
};

} // namespace app::model
