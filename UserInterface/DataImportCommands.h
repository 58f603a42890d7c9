#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

namespace app::model {
class DocumentModel;
class StringTable;
} // namespace app::model

namespace declarative {

// Makes one object of a class for QML, owned by the JavaScript engine.
class IJSObjectConstructor
{
public:
    virtual ~IJSObjectConstructor() = default;
    virtual QObject* create() = 0;
};

template <typename T>
class JSObjectConstructor : public IJSObjectConstructor
{
public:
    QObject* create() override;
};

// A counter's range as the counter popup asks for it.
struct CounterRange
{
    int from = 1;
    int to = 100;
    int step = 1;
    bool pad0 = false;
};

// Filling the project's table from the window: the importers with the routing of a chosen file
// to one of them, the counter table and the column names the panels and menus offer. Needs no
// scene; the controller forwards QML's calls here. Throws what the model throws.
class DataImportCommands
{
public:
    // The largest counter the counter popup can ask for (0 to 100000, step 1).
    static constexpr qint64 maxCounterRows = 100001;

    // Fills the importer factories: "CSV" and "Excel".
    DataImportCommands();

    // The importer ids, ordered.
    QStringList importerTypes() const;
    // A new importer of that id, owned by the JavaScript engine; null for an unknown id.
    QObject* createDataImporter(const QString& id) const;
    // One new importer per id, in the order of importerTypes.
    QList<QObject*> importers() const;

    // The file dialog's filters over the importers' `supportedFiles`: ["All Supported Formats",
    // every extension...], then one [description, extension] per extension.
    static QVariantList importFilters(const QList<QObject*>& importers);
    // Opens `file` with the importer of its extension (any case): {"importer": it} on success,
    // else {"title", "text"} for the user; an unknown extension is also logged.
    static QVariantMap openDataFile(const QList<QObject*>& importers, const QString& file);

    // Why the counter cannot be built (step below 1, padding with an end below 1, more than
    // maxCounterRows rows), or the empty text. A start above the end is no refusal: no rows.
    static QString counterRefusal(const CounterRange& range);
    // The counter popup may generate: the start is not above the end and nothing is refused.
    static bool canGenerateCounter(const CounterRange& range);
    // Replaces the model's table by one column "Counter" (one undo step). A refused range or a
    // null model is logged and leaves the table as it was; answers whether the table was set.
    bool initModelWithCounter(app::model::DocumentModel* model, const CounterRange& range,
                              const QString& prefix, const QString& suffix) const;

    // The table's column names in order (none for a null table), then `keep` when given and not
    // among them: an element's own column shows even when the table lacks it.
    static QStringList columnNames(const app::model::StringTable* table,
                                   const std::optional<QString>& keep = std::nullopt);

private:
    std::map<QString, std::shared_ptr<IJSObjectConstructor>> m_importerConstructors;
};

} // namespace declarative
