#pragma once

#include "FuzzSupport.h"

#include "app/data/Importer.h"
#include "app/model/MetaTypes.h"
#include "app/model/ProjectLimits.h"
#include "app/model/StringTable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace importfuzz {

// The importers read files, as the import popup has them do.
inline QString writeInput(const QByteArray& bytes, const QString& fileName)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// Reads the table as the preview does: it never throws, and whatever it holds fits a project.
inline void readTable(app::data::Importer& importer)
{
    const app::model::StringTable* table = importer.table();
    if (table && table->count() > app::model::ProjectLimits().tableRows)
        std::abort();
}

// The old previews live until the event loop runs; the fuzzer has none.
inline void releaseOldTables()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void start(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    fuzzsupport::silence();
    app::model::registerMetaTypes();
}

} // namespace importfuzz
