/*
 * Brings table data into a project, either by routing a chosen file to an importer or by
 * generating a column of counted values. Importers come from a map of factories keyed by id, and
 * their supportedFiles property drives both the dialog's filters and the choice for a file.
 * Counter ranges pass a refusal check before any row is built, and the row arithmetic after it
 * relies on that check. Problems with a chosen file come back as a title and text, while a counter
 * table that cannot be made throws.
 */
#include "UserInterface/DataImportCommands.h"

#include "app/data/ImporterCSV.h"
#include "app/data/ImporterExcel.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/StringAux.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

#include <QChar>
#include <QFileInfo>
#include <QQmlEngine>

namespace declarative {

template <typename T>
QObject* JSObjectConstructor<T>::create()
{
    auto* object = new T();
    // The object is made without a parent, so this mark is what lets the engine delete it once no
    // script holds it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

namespace {

const QString importErrorTitle = QStringLiteral("Error Importing Data");

// Pads with zeros to `width` characters, the minus sign included: 8 at width 3 gives "008" and -5
// gives "-05". Text already longer than the width is never cut, so width 0 means no padding.
QString paddedNumber(qint64 value, int width)
{
    const QString digits = QString::number(value < 0 ? -value : value)
                               .rightJustified(value < 0 ? width - 1 : width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

qint64 counterRows(const CounterRange& range)
{
    // The last value need not hit the end: 1 to 10 by 4 gives 9 / 4 + 1 = 3 rows (1, 5, 9). The
    // subtraction is done in 64 bits because the distance between two ints can exceed an int, and
    // qMax keeps a step of 0 from dividing by zero.
    return range.from <= range.to ? (qint64(range.to) - range.from) / qMax(range.step, 1) + 1 : 0;
}

QVariantMap supportedFilesOf(const QObject* importer)
{
    // An importer without the property gives an invalid variant and so an empty map; callers then
    // simply find no extension in it.
    return importer ? importer->property("supportedFiles").toMap() : QVariantMap();
}

} // namespace

DataImportCommands::DataImportCommands()
{
    m_importerConstructors[QStringLiteral("CSV")] =
        std::make_shared<JSObjectConstructor<app::data::ImporterCSV>>();
    m_importerConstructors[QStringLiteral("Excel")] =
        std::make_shared<JSObjectConstructor<app::data::ImporterExcel>>();
}

QStringList DataImportCommands::importerTypes() const
{
    QStringList ids;
    for (const auto& entry : m_importerConstructors)
        ids << entry.first;
    return ids;
}

QObject* DataImportCommands::createDataImporter(const QString& id) const
{
    const auto found = m_importerConstructors.find(id);
    if (found == m_importerConstructors.end())
        return nullptr;
    return found->second->create();
}

QList<QObject*> DataImportCommands::importers() const
{
    QList<QObject*> made;
    try {
        for (const auto& entry : m_importerConstructors)
            made << entry.second->create();
    } catch (...) {
        // Nothing refers to the ones made so far.
        qDeleteAll(made);
        throw;
    }
    return made;
}

QVariantList DataImportCommands::importFilters(const QList<QObject*>& importers)
{
    QStringList all{QStringLiteral("All Supported Formats")};
    QVariantList filters;
    for (const QObject* importer : importers) {
        const QVariantMap files = supportedFilesOf(importer);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            all << it.key();
            // Each pair is wrapped as one variant, so the filter list stays a list of lists.
            filters << QVariant(QStringList{it.value().toString(), it.key()});
        }
    }
    // The combined entry goes in last but at the front, because its extensions are complete only
    // after the loop.
    filters.prepend(QVariant(all));
    return filters;
}

QVariantMap DataImportCommands::openDataFile(const QList<QObject*>& importers, const QString& file)
{
    // Only the file name is searched for a dot, so "/data.v2/list" has no extension instead of
    // "v2/list". For "a.b.CSV" the last dot counts and gives "CSV".
    const QString name = QFileInfo(file).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    QObject* chosen = nullptr;
    // The last importer naming an extension wins, as a later filter would.
    for (QObject* importer : importers) {
        const QVariantMap files = supportedFilesOf(importer);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // A name with no dot or with a trailing dot has an empty extension, which must match
            // nothing, even an importer that lists an empty key.
            if (!extension.isEmpty() && it.key().compare(extension, Qt::CaseInsensitive) == 0)
                chosen = importer;
        }
    }
    if (!chosen) {
        const QString text =
            QStringLiteral("Unable to find importer for extension '%1', path: %2").arg(extension, file);
        TOOLBOX_LOG_INFO << text.toStdString();
        return {{QStringLiteral("title"), importErrorTitle}, {QStringLiteral("text"), text}};
    }
    bool opened = false;
    // The method is called by name, as the importers share no interface here. The direct
    // connection runs it before the call returns, so `opened` is already set when tested; an
    // importer lacking a matching openFile ends in the same message as a failed parse.
    if (!QMetaObject::invokeMethod(chosen, "openFile", Qt::DirectConnection, Q_RETURN_ARG(bool, opened),
                                   Q_ARG(QString, file))
        || !opened) {
        return {{QStringLiteral("title"), importErrorTitle},
                {QStringLiteral("text"),
                 QStringLiteral("Cannot parse the input file, make sure the data format is correct")}};
    }
    return {{QStringLiteral("importer"), QVariant::fromValue(chosen)}};
}

QString DataImportCommands::counterRefusal(const CounterRange& range)
{
    // The step is tested first, so that the row count below is taken with a real step.
    if (range.step < 1)
        return QStringLiteral("the step is below 1");
    if (range.pad0 && range.to < 1)
        return QStringLiteral("padding needs an end of at least 1");
    // The limit itself is allowed: 0 to 100000 by 1 makes exactly 100001 rows and passes.
    if (counterRows(range) > maxCounterRows)
        return QStringLiteral("it would make too many rows");
    return QString();
}

bool DataImportCommands::canGenerateCounter(const CounterRange& range)
{
    return range.from <= range.to && counterRefusal(range).isEmpty();
}

bool DataImportCommands::initModelWithCounter(app::model::DocumentModel* model, const CounterRange& range,
                                              const QString& prefix, const QString& suffix) const
{
    // The null model is turned into a refusal text too, so both cases share one log line and one
    // exit.
    const QString refusal = model ? counterRefusal(range) : QStringLiteral("there is no project model");
    if (!refusal.isEmpty()) {
        TOOLBOX_LOG_WARNING << "Counter refused (" << refusal.toStdString() << "): from " << range.from
                            << " to " << range.to << " step " << range.step << (range.pad0 ? " padded" : "");
        return false;
    }

    const qint64 count = counterRows(range);
    const int width = range.pad0 ? toolbox::qt::aux::string::decimalDigits(range.to) : 0;
    QList<QStringList> rows;
    // The cast cannot lose anything, since the refusal check has capped the count; the extra row
    // is the header.
    rows.reserve(int(count) + 1);
    rows << QStringList{QStringLiteral("Counter")};
    // The counter is 64-bit because the step past the end may exceed an int; with an int, a range
    // ending at the largest int would overflow. A start above the end leaves only the header row,
    // and that table is still set.
    for (qint64 v = range.from; v <= range.to; v += range.step)
        rows << QStringList{prefix + paddedNumber(v, width) + suffix};

    toolbox::qt::model::Document* document = model->document();
    std::shared_ptr<app::model::StringTable> table;
    {
        // The silencer lives only in this block: the new table is made and filled under it, while
        // setTable below runs after it has gone.
        const auto quiet = document->silencer();
        table = std::dynamic_pointer_cast<app::model::StringTable>(
            document->construct(QStringLiteral("app::model::StringTable")));
        // The cast gives null both when nothing was constructed and when the object is of another
        // class. Throwing here leaves the model's old table in place.
        if (!table)
            throw toolbox::error::exception("The counter table cannot be made.");
        table->setRows(rows);
    }
    model->setTable(table);
    return true;
}

QStringList DataImportCommands::columnNames(const app::model::StringTable* table,
                                            const std::optional<QString>& keep)
{
    QStringList names;
    const app::model::StringList* columns = table ? table->columnsRaw() : nullptr;
    for (int i = 0; columns && i < columns->count(); ++i)
        names << columns->stringAt(i);
    // A kept name already among the columns is not repeated. An empty text that was given counts
    // as a name; only an absent optional adds nothing.
    if (keep && !names.contains(*keep))
        names << *keep;
    return names;
}

} // namespace declarative
