#include "app/model/serializer/XmlPackage.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <private/qzipwriter_p.h>

namespace app::model::serializer {

namespace {

const QString kProjectEntry = QStringLiteral("project.xml");

} // namespace

// Qt's zip writer closes its device when it finishes, and ignores what the device's writes
// return. The caller's device (a save file, whose close is fatal) stays open behind this window,
// which also remembers the first failed write.
class XmlPackage::WriteWindow : public QIODevice
{
public:
    explicit WriteWindow(QIODevice* target)
        : target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        QIODevice::seek(target->pos());
    }

    bool isSequential() const override { return target->isSequential(); }
    qint64 size() const override { return target->size(); }
    bool seek(qint64 pos) override
    {
        if (QIODevice::seek(pos) && target->seek(pos))
            return true;
        noteFailure();
        return false;
    }

    bool failed() const { return !failure.isNull(); }
    const QString& failureText() const { return failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 written = target->write(data, length);
        if (written != length)
            noteFailure();
        return written;
    }

private:
    void noteFailure()
    {
        if (failure.isNull()) {
            failure = target->errorString();
            if (failure.isEmpty())
                failure = QStringLiteral("the device refused the data");
        }
    }

    QIODevice* target;
    QString failure;
};

namespace {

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
    // A save file keeps its error too, and would refuse to commit after it.
    auto* file = qobject_cast<QFileDevice*>(writeDevice);
    const bool fileFailed = file && file->error() != QFileDevice::NoError;
    if (writer->status() == QZipWriter::NoError && !window->failed() && !fileFailed)
        return;
    const QString reason = window->failed() ? window->failureText()
                           : fileFailed     ? file->errorString()
                                            : QStringLiteral("the ZIP writer failed");
    const QString what =
        entry.isEmpty() ? deviceName(writeDevice) : QStringLiteral("'%1' into %2").arg(entry, deviceName(writeDevice));
    throw toolbox::error::exception(QStringLiteral("Writing %1 failed: %2").arg(what, reason).toStdString(), false);
}

void XmlPackage::serialize(const QVariantMap& map, QIODevice* device)
{
    window = std::make_unique<WriteWindow>(device);
    writer = QSharedPointer<QZipWriter>::create(window.get());
    writeDevice = device;
    struct release
    {
        XmlPackage* package;
        ~release()
        {
            package->writer.reset();
            package->window.reset();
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
