#pragma once

#include "app/model/ProjectLimits.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QDateTime>
#include <QHash>
#include <QSharedPointer>

#include <cstdint>
#include <memory>

namespace toolbox::qt::zip {
class BoundedZipReader;
class ZipWriter;
struct ZipEntry;
} // namespace toolbox::qt::zip

namespace app::model::serializer {

// The project package: a ZIP file holding the model XML as "project.xml" and every byte array
// of the model as an entry "blob_<n>.dat" (n = 0, 1, ... in writing order) that the XML names.
// Written by toolbox::qt::zip::ZipWriter (deflated entries, permissions 0600, "project.xml"
// last), the XML compressed as it is built so that it is never held whole; read through the
// bounded reader. One package serves one save or one load.
//
// Writer and reader keep the same ProjectLimits: the writer refuses a document the reader would
// refuse, before anything reaches the device, and the reader refuses a package beyond them with
// a clear error instead of running out of memory. The XML is parsed as it inflates; each other
// entry is inflated at most once per load, and every entry inflated counts against one budget
// for the package.
class XmlPackage : public toolbox::qt::model::serializer::Xml
{
public:
    explicit XmlPackage(toolbox::qt::model::VersionHandlerPtr handler,
                        const ProjectLimits& limits = ProjectLimits());
    ~XmlPackage() override;

    // Reads "project.xml" (missing: empty data, which the XML reader refuses). Throws
    // toolbox::error::exception for an archive that is no ZIP file, is damaged or holds more
    // than the limits allow. The device must stay open while the load runs.
    QVariantMap deserialize(QIODevice* device) override;
    // Throws toolbox::error::exception when the document is beyond the limits (the device then
    // holds nothing of it) or when the zip writer or the device reports an error.
    void serialize(const QVariantMap& map, QIODevice* device) override;

    // The bytes of the named entry; empty when the package has no such entry.
    QByteArray decodeArray(const QString& text) override;
    // Adds the bytes as the next blob entry and returns its name. Nothing is written until the
    // whole XML is built (compressed), so a document over the limits leaves the device untouched.
    QString encodeArray(const QByteArray& bytes) override;

    // The time stamped on the entries a save writes; unset (invalid): the time of the save.
    void setEntryTime(const QDateTime& time) { entryTime = time; }

    // True when the file is a ZIP archive with at least one entry; never throws.
    static bool isZipPackage(const QString& path);

protected:
    void countModel(const QString& modelType, bool writing) override;
    bool readsArray(const QString& modelType, const QString& key) override;

private:
    void checkWriter(const toolbox::qt::zip::ZipWriter& zip, QIODevice* device, const QString& entry) const;
    QByteArray inflate(const QString& entry, qint64 maxSize);
    void checkBudget(const toolbox::qt::zip::ZipEntry& entry, qint64 maxSize) const;

    ProjectLimits limits;
    QHash<QString, qint64> modelCounts;
    QHash<QString, QByteArray> inflated;
    qint64 inflatedBytes = 0;
    QList<QPair<QString, QByteArray>> pendingBlobs;
    qint64 pendingBytes = 0;
    std::uint32_t blobCounter = 0;
    QDateTime entryTime;
    std::shared_ptr<toolbox::qt::zip::BoundedZipReader> reader;
};

} // namespace app::model::serializer
