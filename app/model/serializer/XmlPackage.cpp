#include "app/model/serializer/XmlPackage.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <private/qzipwriter_p.h>

namespace app::model::serializer {

namespace {

const QString kProjectEntry = QStringLiteral("project.xml");

QString deviceName(QIODevice* device)
{
    if (auto* file = qobject_cast<QFileDevice*>(device))
        return file->fileName();
    return QStringLiteral("the project");
}

} // namespace

XmlPackage::XmlPackage(toolbox::qt::model::VersionHandlerPtr handler)
    : Xml(std::move(handler))
{
}

XmlPackage::~XmlPackage() = default;

QVariantMap XmlPackage::deserialize(QIODevice* device)
{
    reader = std::make_shared<toolbox::qt::zip::BoundedZipReader>(device, deviceName(device));
    QByteArray xml;
    if (reader->find(kProjectEntry))
        xml = reader->read(kProjectEntry, toolbox::qt::zip::maxXmlPartSize);
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    return Xml::deserialize(&buffer);
}

void XmlPackage::checkWriter(const QString& entry) const
{
    // The zip writer does not look at what the device's writes return; a file device keeps
    // its error, and a save file would refuse to commit after it.
    auto* file = qobject_cast<QFileDevice*>(writeDevice);
    const bool deviceFailed = file && file->error() != QFileDevice::NoError;
    if (writer->status() == QZipWriter::NoError && !deviceFailed)
        return;
    const QString reason = deviceFailed ? file->errorString() : QStringLiteral("the ZIP writer failed");
    const QString what = entry.isEmpty() ? deviceName(writeDevice) : QStringLiteral("'%1' into %2").arg(entry, deviceName(writeDevice));
    throw toolbox::error::exception(QStringLiteral("Writing %1 failed: %2").arg(what, reason).toStdString(), false);
}

void XmlPackage::serialize(const QVariantMap& map, QIODevice* device)
{
    writer = QSharedPointer<QZipWriter>::create(device);
    writeDevice = device;
    struct release
    {
        XmlPackage* package;
        ~release()
        {
            package->writer.reset();
            package->writeDevice = nullptr;
        }
    } releaseWriter{this};

    writer->setCompressionPolicy(QZipWriter::AlwaysCompress);
    writer->setCreationPermissions(QFile::ReadOwner | QFile::WriteOwner);
    checkWriter(QString());

    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadWrite);
    Xml::serialize(map, &buffer);
    buffer.seek(0);
    writer->addFile(kProjectEntry, &buffer);
    checkWriter(kProjectEntry);
    writer->close();
    checkWriter(kProjectEntry);
}

QByteArray XmlPackage::decodeArray(const QString& text)
{
    if (!reader || !reader->find(text))
        return QByteArray();
    return reader->read(text, toolbox::qt::zip::maxBlobSize);
}

QString XmlPackage::encodeArray(const QByteArray& bytes)
{
    const QString name = QStringLiteral("blob_%1.dat").arg(blobCounter);
    ++blobCounter;
    if (!writer)
        throw toolbox::error::exception("A package entry can only be written while the package is saved.", false);
    writer->addFile(name, bytes);
    checkWriter(name);
    return name;
}

bool XmlPackage::isZipPackage(const QString& path)
{
    return toolbox::qt::zip::BoundedZipReader::isArchive(path);
}

} // namespace app::model::serializer
