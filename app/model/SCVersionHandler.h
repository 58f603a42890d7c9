#pragma once

#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/VersionUpgrader.h"

#include <QStringList>

#include <functional>

namespace toolbox::qt::model {
class Document;
}

namespace app::model {

// The project format's versions: 100 (legacy colours and font fields), 20250130 and the
// current 20250301 (the symbol-height switch of barcodes).
class SCVersionHandler : public toolbox::qt::model::VersionHandler
{
public:
    static constexpr int version100 = 100;
    static constexpr int version20250130 = 20250130;
    static constexpr int version20250301 = 20250301;

    // `document` is the sender of the upgrade message; not owned.
    explicit SCVersionHandler(toolbox::qt::model::Document* document);

    using VersionHandler::upgradeMap;
    // The base chain, then posts "model::SCDocument::UpgradeIssuesChanged".
    QVariantMap upgradeMap(const QVariantMap& map, int from, int to) override;
    // "version" as an integer (text that is no number gives 0); 100 when absent.
    int documentVersion(const QVariantMap& map) const override;
    int currentVersion() const override;

private:
    toolbox::qt::model::Document* owner;
};

// The application's upgrader base; keeps its document (read by neither upgrader).
class SCVersionUpgrader : public toolbox::qt::model::VersionUpgrader
{
public:
    SCVersionUpgrader(toolbox::qt::model::Document* document, int sourceVersion, int targetVersion);

protected:
    // Runs `change` on every element map of every page template of dst's "root", writing the
    // changed maps back (missing levels are written as empty).
    static void forEachElement(QVariantMap& dst, const std::function<void(QVariantMap&)>& change);

    toolbox::qt::model::Document* document;
};

// The style names the system lists for a font family, in its order.
using FontStylesProvider = std::function<QStringList(const QString& family)>;

// Colours to the colour type, "font"/"bold"/"italic" of text elements to "fontFamily"/"fontStyle".
class Version100to20250130 : public SCVersionUpgrader
{
public:
    // Without a provider, styles come from QFontDatabase.
    explicit Version100to20250130(toolbox::qt::model::Document* document, FontStylesProvider styles = {});

    // Throws std::runtime_error "Unknown colorspace of old pdf::PDFColor" for a bad colour.
    void updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path) override;

private:
    FontStylesProvider styles;
};

// Barcodes of older documents keep the barcode library's own size.
class Version20250130to20250301 : public SCVersionUpgrader
{
public:
    explicit Version20250130to20250301(toolbox::qt::model::Document* document);

    void updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path) override;
};

// The last style that contains every requested word ("bold", "italic"; case ignored); the
// first style when none does or none is requested; "" for an empty list.
QString chooseFontStyle(const QStringList& styles, bool bold, bool italic);

} // namespace app::model
