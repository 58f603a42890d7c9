#pragma once

#include "toolbox/qt/model/serializer/Xml.h"

#include <QSharedPointer>

#include <cstdint>
#include <memory>

class QZipWriter;

namespace toolbox::qt::zip {
class BoundedZipReader;
}

namespace app::model::serializer {

// The project package: a ZIP file holding the model XML as "project.xml" and every byte array
// of the model as an entry "blob_<n>.dat" (n = 0, 1, ... in writing order) that the XML names.
// Written with Qt's zip writer (deflated entries, permissions 0600, "project.xml" last); read
// through the bounded reader, within toolbox::qt::zip's caps (entries, 256 MiB for the XML,
// 1 GiB per blob). One package serves one save or one load.
class XmlPackage : public toolbox::qt::model::serializer::Xml
{
public:
    explicit XmlPackage(toolbox::qt::model::VersionHandlerPtr handler);
    ~XmlPackage() override;

    // Reads "project.xml" (missing: empty data, which the XML reader refuses). Throws
    // toolbox::error::exception for an archive that is no ZIP file, is over a cap or damaged.
    // The device must stay open while the load runs.
    QVariantMap deserialize(QIODevice* device) override;
    // Throws toolbox::error::exception when the zip writer or the device reports an error.
    void serialize(const QVariantMap& map, QIODevice* device) override;

    // The bytes of the named entry; empty when the package has no such entry.
    QByteArray decodeArray(const QString& text) override;
    // Adds the bytes as the next blob entry and returns its name.
    QString encodeArray(const QByteArray& bytes) override;

    // True when the file is a ZIP archive with at least one entry; never throws.
    static bool isZipPackage(const QString& path);

private:
    class WriteWindow;

    void checkWriter(const QString& entry) const;

    std::uint32_t blobCounter = 0;
    std::shared_ptr<toolbox::qt::zip::BoundedZipReader> reader;
    QSharedPointer<QZipWriter> writer;
    std::unique_ptr<WriteWindow> window;
    QIODevice* writeDevice = nullptr;
};

} // namespace app::model::serializer
