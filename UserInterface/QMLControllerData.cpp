// The controller's data import and counter: forwards to DataImportCommands.

#include "UserInterface/QMLController.h"

#include "UserInterface/GuardedCall.h"

namespace declarative {

// Called without guardedCall, unlike most methods here, so an exception from m_dataImport would
// reach the caller directly.
QStringList QMLController::importerTypes() const
{
    return m_dataImport->importerTypes();
}

// QObject* is named as the template argument because the bare nullptr fallback carries no pointer
// type of its own.
QObject* QMLController::createDataImporter(const QString& id)
{
    return guardedCall<QObject*>(Q_FUNC_INFO, nullptr, [&] { return m_dataImport->createDataImporter(id); });
}

QList<QObject*> QMLController::importers()
{
    return guardedCall<QList<QObject*>>(Q_FUNC_INFO, {}, [&] { return m_dataImport->importers(); });
}

// Inside this method `importers` is the parameter, not the method of the same name. Only the
// importers passed in are used; m_dataImport is not consulted.
QVariantList QMLController::importFilters(const QList<QObject*>& importers)
{
    return guardedCall<QVariantList>(Q_FUNC_INFO, {},
                                     [&] { return DataImportCommands::importFilters(importers); });
}

QVariantMap QMLController::openDataFile(const QList<QObject*>& importers, const QString& file)
{
    return guardedCall<QVariantMap>(Q_FUNC_INFO, {},
                                    [&] { return DataImportCommands::openDataFile(importers, file); });
}

bool QMLController::canGenerateCounter(int from, int to, int step, bool pad0) const
{
    // Packs the four values in the same order as initModelWithCounter, so the check and the later
    // fill describe the same range: 1, 10, 3 becomes from 1, to 10, step 3 in both.
    return DataImportCommands::canGenerateCounter(CounterRange{from, to, step, pad0});
}

void QMLController::initModelWithCounter(app::model::DocumentModel* model, int from, int to,
                                         int step, bool pad0, const QString& prefix,
                                         const QString& suffix)
{
    // The lambda's result ends here: the method is void, so a caller learns nothing about success
    // and should ask canGenerateCounter beforehand.
    guardedCall(Q_FUNC_INFO, false, [&] {
        return m_dataImport->initModelWithCounter(model, CounterRange{from, to, step, pad0}, prefix, suffix);
    });
}

QStringList QMLController::columnNames(app::model::StringTable* table) const
{
    return guardedCall<QStringList>(Q_FUNC_INFO, {}, [&] { return DataImportCommands::columnNames(table); });
}

QStringList QMLController::columnNames(app::model::StringTable* table, const QString& keep) const
{
    return guardedCall<QStringList>(Q_FUNC_INFO, {},
                                    [&] { return DataImportCommands::columnNames(table, keep); });
}

} // namespace declarative
