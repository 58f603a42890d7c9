/*
 * Decides by the family of a colour's space how the colour is named, shown and exchanged as a map.
 * getSpotAlternativeColor is the hinge: previewColor and colorToVariantMap both send a spot colour
 * through it to get a plain RGB, CMYK or CalRGB colour, while colorFromVariantMap goes the other
 * way and builds new objects with ColorUtility. The walks over elements see a document only
 * through IElementColors, and the DataStore overloads wrap the model in a ModelElementColors and
 * call the same code. No state is kept here between calls; the one shared object used is the
 * ColorConverter instance.
 */
#include "pdf/Colors.h"

#include "pdf/ColorConverter.h"
#include "pdf/ColorSpaceInfo.h"
#include "pdf/ColorUtility.h"
#include "pdf/ModelElementColors.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"

#include <stdexcept>

namespace colors {

namespace {

// Colours from outside may carry fewer components than their space; those read as 0.
double component(const pdf::ColorPtr& color, size_t index)
{
    const auto& components = color->components();
    return index < components.size() ? double(components[index]) : 0.0;
}

// The colour must not be null, so callers test the pointer first.
pdf::eColorSpaceType family(const pdf::ColorPtr& color)
{
    return color->colorSpace()->info()->type();
}

} // namespace

bool colorSpaceIs(pdf::ColorPtr color, pdf::eColorSpaceType type)
{
    return color && family(color) == type;
}

bool isSpotColor(pdf::ColorPtr color)
{
    return colorSpaceIs(std::move(color), pdf::eColorSpaceType::Separation);
}

QString spotColorName(const pdf::ColorPtr& color)
{
    // A null colour has no space to ask, so it is refused here; for any other colour the check is
    // left to separationName().
    if (!color)
        throw std::runtime_error("ColorSpaceInfo::separationName() - color space is not a Separation.");
    return QString::fromStdString(color->colorSpace()->info()->separationName());
}

bool spotColorsClash(const pdf::ColorPtr& a, const pdf::ColorPtr& b)
{
    // The order matters: isSpotColor is false for an empty pointer, so spotColorName only sees
    // real spot colours and cannot throw for a null one.
    if (a == b || !isSpotColor(a) || !isSpotColor(b) || spotColorName(a) != spotColorName(b))
        return false;
    // Comparing pointers first spares the comparison by value when both colours share one space
    // object.
    return a->colorSpace() != b->colorSpace() && *a->colorSpace() != *b->colorSpace();
}

pdf::ColorPtr getSpotAlternativeColor(pdf::ColorPtr color)
{
    if (!isSpotColor(color))
        throw std::runtime_error("colors::getSpotAlternativeColor() got color that isn't separation color.");

    const QString name = spotColorName(color);
    // These two names are answered before the space is read, so neither their alternate space nor
    // their tint function has to meet the checks below.
    if (name == QLatin1String("All") || name == QLatin1String("None"))
        return pdf::ColorUtility::fromRGB(0, 0, 0);

    // The space value itself, not what it may refer to: colours made by ColorUtility hold the array.
    const QVariantList space = color->colorSpace()->data().toList();
    // The fixed indexes 2 (alternate space) and 3 (tint function) below rely on this size.
    if (space.size() != 4)
        throw std::runtime_error("colors::getSpotAlternativeColor() color space data doesn't have 4 entries.");

    auto alternate = std::make_shared<pdf::ColorSpace>(space[2]);
    const auto alternateInfo = alternate->info();
    // Separation is not let through, which also ends the recursion in previewColor after one step.
    switch (alternateInfo->type()) {
    case pdf::eColorSpaceType::DeviceRGB:
    case pdf::eColorSpaceType::DeviceCMYK:
    case pdf::eColorSpaceType::CalRGB:
        break;
    default:
        throw std::runtime_error("colors::getSpotAlternativeColor() alternative color space is not RGB or CMYK.");
    }

    // A variant can have the stream type and still hold a null pointer, so both are tested before
    // the dereference.
    if (!pdf::Stream::isStream(space[3]) || !space[3].value<pdf::StreamPtr>())
        throw std::runtime_error("colors::getSpotAlternativeColor() can't read Separation color tint function data stream.");
    const pdf::StreamPtr function = space[3].value<pdf::StreamPtr>();
    const QVariant functionType = function->dictionary().value(QStringLiteral("FunctionType"));
    if (!functionType.isValid() || !pdf::VariantUtils::areEqual(QVariant(0), functionType))
        throw std::runtime_error("colors::getSpotAlternativeColor() tint function type isn't 0.");

    // Samples: n bytes for tint 0, then n bytes for tint 1.
    const int n = alternateInfo->componentCount();
    const QByteArray& data = function->data();
    std::vector<float> components(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        // Skips the tint 0 samples. With an RGB alternate n is 3, so the bytes 255 255 255 255 128
        // 0 are read at 3, 4 and 5 and give 1, 0.502 and 0. The quint8 cast is needed where char
        // is signed, or 255 would read as -1.
        const int at = n + i;
        if (at < data.size())
            components[size_t(i)] = float(quint8(data[at])) / 255.0f;
    }
    // The tint of the colour passed in plays no part: tints 0.2 and 1 of one spot colour give the
    // same result.
    return std::make_shared<pdf::Color>(std::move(alternate), components);
}

QColor previewColor(const pdf::ColorPtr& color)
{
    if (!color)
        return QColor::fromRgbF(1, 0, 1);
    switch (family(color)) {
    case pdf::eColorSpaceType::DeviceGray:
    case pdf::eColorSpaceType::CalGray: {
        const double g = component(color, 0);
        return QColor::fromRgbF(g, g, g);
    }
    case pdf::eColorSpaceType::DeviceRGB:
    case pdf::eColorSpaceType::CalRGB:
        return QColor::fromRgbF(component(color, 0), component(color, 1), component(color, 2));
    case pdf::eColorSpaceType::DeviceCMYK:
        return ColorConverter::instance()->cmykToRgbColor(
            QColor::fromCmykF(component(color, 0), component(color, 1), component(color, 2), component(color, 3)));
    case pdf::eColorSpaceType::Separation:
        return previewColor(getSpotAlternativeColor(color));
    default:
        throw std::runtime_error("colors::previewColor() received color of unsupported type.");
    }
}

QVariantMap colorToVariantMap(pdf::ColorPtr color)
{
    if (!color)
        color = pdf::ColorUtility::fromRGB(1, 0, 1);
    // Tested on the original colour, because the alternate in shown no longer carries the spot
    // name.
    const bool spot = isSpotColor(color);
    const pdf::ColorPtr shown = spot ? getSpotAlternativeColor(color) : color;

    QVariantMap map;
    map.insert(QStringLiteral("spot"), spot ? spotColorName(color) : QString());
    // A CalRGB colour is also labelled rgb, so colorFromVariantMap turns it into a DeviceRGB one.
    map.insert(QStringLiteral("type"), colorSpaceIs(shown, pdf::eColorSpaceType::DeviceCMYK) ? QStringLiteral("cmyk")
                                                                                            : QStringLiteral("rgb"));
    map.insert(QStringLiteral("components"), QVariant::fromValue(componentsToList(shown->components())));
    map.insert(QStringLiteral("preview"), previewColor(shown));
    return map;
}

QList<double> componentsToList(const std::vector<float>& components)
{
    QList<double> list;
    list.reserve(int(components.size()));
    for (float c : components)
        list.append(double(c));
    return list;
}

pdf::ColorPtr colorFromVariantMap(const QVariantMap& map)
{
    const QString type = map.value(QStringLiteral("type")).toString().toLower().trimmed();
    int expected = 0;
    if (type == QLatin1String("rgb"))
        expected = 3;
    else if (type == QLatin1String("cmyk"))
        expected = 4;
    else
        return nullptr;

    // value<>() rather than toList(): only it unpacks a QList<double>, the form colorToVariantMap gives.
    const QVariantList list = map.value(QStringLiteral("components")).value<QVariantList>();
    // An exact match is required, so rgb with four numbers is refused; the fixed indexes into
    // values below depend on it.
    if (list.size() != expected)
        return nullptr;
    std::vector<float> values;
    for (const QVariant& v : list)
        values.push_back(float(v.toDouble()));

    pdf::ColorPtr color = expected == 3 ? pdf::ColorUtility::fromRGB(values[0], values[1], values[2])
                                        : pdf::ColorUtility::fromCMYK(values[0], values[1], values[2], values[3]);

    // The "preview" entry is not read back; the colour comes from type, components and spot alone.
    const QString spot = map.value(QStringLiteral("spot")).toString().trimmed();
    if (!spot.isEmpty())
        color = pdf::ColorUtility::fromSeparationColor(spot.toStdString(), color, 1);
    return color;
}

std::set<pdf::ColorPtr> collectSpotColors(const IElementColors& elements)
{
    std::set<pdf::ColorPtr> spots;
    for (int i = 0; i < elements.count(); ++i) {
        pdf::ColorPtr color = elements.color(i);
        if (isSpotColor(color))
            spots.insert(std::move(color));
    }
    return spots;
}

void propagateSpotColor(IElementColors& elements, const QString& spotName, pdf::ColorPtr newColor)
{
    (void)spotName;
    // Read before the loop, so a newColor that is not a spot colour throws before an element has
    // been changed.
    const QString name = spotColorName(newColor);
    for (int i = 0; i < elements.count(); ++i) {
        const pdf::ColorPtr color = elements.color(i);
        // isSpotColor has to come first, since an element's colour may be empty or of another
        // family and spotColorName would throw. As each match gets its own clone,
        // collectSpotColors afterwards returns one entry per changed element, not one for the
        // name.
        if (isSpotColor(color) && spotColorName(color) == name)
            elements.setColor(i, newColor->clone());
    }
}

std::set<pdf::ColorPtr> collectSpotColors(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel)
{
    return collectSpotColors(ModelElementColors(documentModel));
}

void propagateSpotColor(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel, const QString& spotName,
                        pdf::ColorPtr newColor)
{
    // A named object is needed because the overload takes a non-const reference, which a temporary
    // cannot bind to.
    ModelElementColors elements(documentModel);
    propagateSpotColor(elements, spotName, std::move(newColor));
}

} // namespace colors
