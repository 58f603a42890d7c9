#pragma once

#include "pdf/Color.h"
#include "pdf/ColorSpaceType.h"
#include "pdf/IElementColors.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <set>
#include <vector>

namespace toolbox::qt::model {
class DataStore;
}

/// Colour helpers between the colour model and the rest of the program: spot colours, screen
/// (preview) colours and the colour map QML edits. A spot colour is a colour in a Separation
/// space; its name is the colorant name. Errors are std::runtime_error.
///
/// isSpotColor, spotColorName and collectSpotColors may run on any thread (the generation
/// worker uses them); the others run on the GUI thread, since previewColor uses the process-wide
/// ColorConverter.
namespace colors {

/// Whether the colour's space has the family; false for an empty pointer. Parsing errors of the
/// colour space pass.
bool colorSpaceIs(pdf::ColorPtr color, pdf::eColorSpaceType type);
bool isSpotColor(pdf::ColorPtr color);
/// The colorant name; throws for a colour that is not a spot colour.
QString spotColorName(const pdf::ColorPtr& color);

/// Whether two spot colours share a name but not a definition: their Separation spaces differ
/// (alternate space or the samples of the tint function that carry its components, compared by
/// value as the writer compares them). Clones and separately made equal colours are one colour,
/// whatever their tints. False when either is not a spot colour or the names differ.
bool spotColorsClash(const pdf::ColorPtr& a, const pdf::ColorPtr& b);

/// The colour the full tint of a spot colour stands for, read back from the Separation space
/// ColorUtility builds: a new colour in the alternate space (RGB, CMYK or CalRGB) whose
/// components are the tint-1 samples of the tint function (bytes / 255; missing bytes read as
/// 0). The spot colours "All" and "None" give RGB black. Throws for anything else (not a spot
/// colour, a space value that is not a four-element array, another alternate family, a tint
/// function that is not a type 0 stream).
pdf::ColorPtr getSpotAlternativeColor(pdf::ColorPtr color);

/// The opaque screen colour: grey and RGB as they are, CMYK through the CMYK profile, a spot
/// colour by its alternate colour. An empty pointer shows as magenta. Missing components read
/// as 0. Throws for Lab and ICC-based colours.
QColor previewColor(const pdf::ColorPtr& color);

/// The QML colour map {"type": "rgb"|"cmyk", "components": QList<double>, "spot": name or null
/// QString, "preview": QColor}. A spot colour shows its alternate colour and its name; an empty
/// pointer shows as RGB magenta. Throws what previewColor throws.
QVariantMap colorToVariantMap(pdf::ColorPtr color);
QList<double> componentsToList(const std::vector<float>& components);
/// The colour of a QML colour map: "type" rgb with 3 or cmyk with 4 "components" (case and
/// blanks ignored; values that are not numbers read as 0), made a full-tint spot colour when
/// the trimmed "spot" is not empty. Anything else gives an empty pointer; never throws on a bad
/// map.
pdf::ColorPtr colorFromVariantMap(const QVariantMap& map);

/// The distinct spot-colour objects used by the elements (by pointer: two elements sharing one
/// colour object count once, equal colours in separate objects twice).
std::set<pdf::ColorPtr> collectSpotColors(const IElementColors& elements);
/// Gives every element whose colour is a spot colour of the same name as newColor (exact
/// comparison) its own clone of newColor. spotName is the caller's view of that name; the
/// comparison uses newColor's own name. The caller groups the changes into one undo step.
void propagateSpotColor(IElementColors& elements, const QString& spotName, pdf::ColorPtr newColor);

/// The two walks over a document model's page templates and their graphics elements
/// (ModelElementColors).
std::set<pdf::ColorPtr> collectSpotColors(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel);
void propagateSpotColor(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel, const QString& spotName,
                        pdf::ColorPtr newColor);

} // namespace colors
