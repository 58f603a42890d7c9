/*
 * Brings stored project maps up to the current format, one version step at a time, before models
 * are made from them. The handler lists the upgraders and tells a map's version; each upgrader
 * lets its base fill dst and then edits the elements there through forEachElement. The steps must
 * run in version order, because a later one works on the result of the earlier.
 */
#include "app/model/SCVersionHandler.h"

#include "app/model/LegacyColor.h"
#include "app/runtime/MessageDispatcher.h"

#include <QFontDatabase>

namespace app::model {

namespace {

const QString kModelType = QStringLiteral("model_type");

} // namespace

// One upgrader for each step between neighbouring versions: a map of version 100 passes through
// both, one of 20250130 through the second alone.
SCVersionHandler::SCVersionHandler(toolbox::qt::model::Document* document)
    : VersionHandler({std::make_shared<Version100to20250130>(document),
                      std::make_shared<Version20250130to20250301>(document)})
    , owner(document)
{
}

QVariantMap SCVersionHandler::upgradeMap(const QVariantMap& map, int from, int to)
{
    QVariantMap upgraded = VersionHandler::upgradeMap(map, from, to);
    // Posted after the chain has returned, so an upgrade that throws sends no message.
    MessageDispatcher::instance().post(QStringLiteral("model::SCDocument::UpgradeIssuesChanged"), owner, QVariant());
    return upgraded;
}

int SCVersionHandler::documentVersion(const QVariantMap& map) const
{
    const auto it = map.constFind(QStringLiteral("version"));
    if (it == map.constEnd())
        return version100;
    return it->toInt();
}

int SCVersionHandler::currentVersion() const
{
    // Equals the target of the last upgrader in the constructor's list; a new format version has
    // to change both together.
    return version20250301;
}

SCVersionUpgrader::SCVersionUpgrader(toolbox::qt::model::Document* document, int sourceVersion, int targetVersion)
    : VersionUpgrader(sourceVersion, targetVersion)
    , document(document)
{
    // The upgraders edit dst after the base updateMap, so the keys they do not mention must have
    // arrived there by then.
    setPushUnmappedKeys(true);
}

// QVariant hands out maps and lists by value, so each level is a copy: the change is made
// innermost, then element, page, page list and root are put back in turn. Leaving out one
// write-back would lose every change below it.
void SCVersionUpgrader::forEachElement(QVariantMap& dst, const std::function<void(QVariantMap&)>& change)
{
    const QString kItems = QStringLiteral("items");
    QVariantMap root = dst.value(QStringLiteral("root")).toMap();
    QVariantMap pageTemplates = root.value(QStringLiteral("pageTemplates")).toMap();
    QVariantList pages = pageTemplates.value(kItems).toList();
    for (QVariant& pageValue : pages) {
        QVariantMap page = pageValue.toMap();
        QVariantList elements = page.value(kItems).toList();
        for (QVariant& elementValue : elements) {
            QVariantMap element = elementValue.toMap();
            change(element);
            elementValue = element;
        }
        page.insert(kItems, elements);
        pageValue = page;
    }
    pageTemplates.insert(kItems, pages);
    root.insert(QStringLiteral("pageTemplates"), pageTemplates);
    dst.insert(QStringLiteral("root"), root);
}

Version100to20250130::Version100to20250130(toolbox::qt::model::Document* document, FontStylesProvider styles)
    : SCVersionUpgrader(document, SCVersionHandler::version100, SCVersionHandler::version20250130)
    , styles(std::move(styles))
{
}

void Version100to20250130::updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path)
{
    VersionUpgrader::updateMap(src, dst, path);
    // The font database is asked when a text element is met, not on construction, so a test or
    // tool can pass its own provider and never touch it.
    const FontStylesProvider stylesOf =
        styles ? styles : FontStylesProvider([](const QString& family) { return QFontDatabase().styles(family); });
    forEachElement(dst, [&](QVariantMap& element) {
        const auto color = element.constFind(QStringLiteral("color"));
        if (color != element.constEnd()) {
            // The text is read through the iterator before the insert, which may invalidate it.
            // Elements without a colour are left alone.
            const pdf::ColorPtr converted = legacyColorToColor(decodeLegacyColor(color->toString()));
            element.insert(QStringLiteral("color"), QVariant::fromValue(converted));
        }
        if (element.value(kModelType).toString() == QLatin1String("app::model::TextElement")) {
            const QString family = element.value(QStringLiteral("font")).toString();
            const bool bold = element.value(QStringLiteral("bold")).toBool();
            const bool italic = element.value(QStringLiteral("italic")).toBool();
            // Font "Arial" with bold set becomes fontFamily "Arial" and the fontStyle chosen from
            // its styles; the three old keys go. A family with no listed styles gets an empty
            // fontStyle.
            element.insert(QStringLiteral("fontFamily"), family);
            element.insert(QStringLiteral("fontStyle"), chooseFontStyle(stylesOf(family), bold, italic));
            element.remove(QStringLiteral("font"));
            element.remove(QStringLiteral("bold"));
            element.remove(QStringLiteral("italic"));
        }
    });
}

Version20250130to20250301::Version20250130to20250301(toolbox::qt::model::Document* document)
    : SCVersionUpgrader(document, SCVersionHandler::version20250130, SCVersionHandler::version20250301)
{
}

void Version20250130to20250301::updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path)
{
    VersionUpgrader::updateMap(src, dst, path);
    forEachElement(dst, [](QVariantMap& element) {
        if (element.value(kModelType).toString() == QLatin1String("app::model::BarcodeElement"))
            element.insert(QStringLiteral("overrideSymbolHeight"), false);
    });
}

// Counts the requested words found in each name. For Regular, Bold, Italic, Bold Italic with both
// requested, the counts are 0, 1, 1, 2, so Bold Italic wins. With just Regular and Bold listed, no
// count reaches 2 and Regular, the first, stays.
QString chooseFontStyle(const QStringList& styles, bool bold, bool italic)
{
    const int requested = int(bold) + int(italic);
    QString chosen;
    for (const QString& style : styles) {
        if (chosen.isEmpty())
            chosen = style;
        const int found = int(bold && style.contains(QLatin1String("bold"), Qt::CaseInsensitive))
                          + int(italic && style.contains(QLatin1String("italic"), Qt::CaseInsensitive));
        if (requested != 0 && found == requested)
            chosen = style;
    }
    return chosen;
}

} // namespace app::model
