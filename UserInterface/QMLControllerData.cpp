#include "UserInterface/QMLController.h"

#include "UserInterface/GuardedCall.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

#include <QChar>
#include <QStringList>

#include <exception>
#include <string>

namespace declarative {

namespace {

// Decimal digits of a positive number, counted without floating point.
int decimalDigits(qint64 value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

QString paddedNumber(qint64 value, int width)
{
    const QString digits = QString::number(value < 0 ? -value : value)
                               .rightJustified(value < 0 ? width - 1 : width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QObject* QMLController::createDataImporter(const QString& id)
{
    return guardedCall<QObject*>(
        "QObject* declarative::QMLController::createDataImporter(const QString&)", nullptr,
        [&]() -> QObject* {
            const auto found = m_importerConstructors.find(id);
            if (found == m_importerConstructors.end())
                return nullptr;
            return found->second->create();
        });
}

QList<QObject*> QMLController::importers()
{
    return guardedCall<QList<QObject*>>(
        "QList<QObject*> declarative::QMLController::importers()", {}, [&] {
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
        });
}

void QMLController::initModelWithCounter(app::model::DocumentModel* model, int from, int to,
                                         int step, bool pad0, const QString& prefix,
                                         const QString& suffix)
{
    guardedCall("void declarative::QMLController::initModelWithCounter(...)", false, [&] {
        const qint64 count = from <= to ? (qint64(to) - from) / qMax(step, 1) + 1 : 0;
        const char* refusal = nullptr;
        if (!model)
            refusal = "there is no project model";
        else if (step < 1)
            refusal = "the step is below 1";
        else if (pad0 && to < 1)
            refusal = "padding needs an end of at least 1";
        else if (count > maxCounterRows)
            refusal = "it would make too many rows";
        if (refusal) {
            TOOLBOX_LOG_WARNING << "Counter refused (" << refusal << "): from " << from << " to "
                                << to << " step " << step << (pad0 ? " padded" : "");
            return false;
        }

        const int width = pad0 ? decimalDigits(to) : 0;
        QList<QStringList> rows;
        rows.reserve(int(count) + 1);
        rows << QStringList{QStringLiteral("Counter")};
        for (qint64 v = from; v <= to; v += step)
            rows << QStringList{prefix + paddedNumber(v, width) + suffix};

        toolbox::qt::model::Document* document = model->document();
        std::shared_ptr<app::model::StringTable> table;
        {
            const auto quiet = document->silencer();
            table = std::dynamic_pointer_cast<app::model::StringTable>(
                document->construct(QStringLiteral("app::model::StringTable")));
            if (!table)
                throw toolbox::error::exception("The counter table cannot be made.");
            table->setRows(rows);
        }
        model->setTable(table);
        return true;
    });
}

} // namespace declarative
