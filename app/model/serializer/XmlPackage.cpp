#include "app/model/serializer/XmlPackage.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QMetaProperty>
#include <QMetaType>
#include <private/qzipwriter_p.h>

namespace app::model::serializer {

namespace {

const QString kProjectEntry = QStringLiteral("project.xml");

// What the limits call a model of each class.
enum class ModelKind { cells, rows, pageTemplates, elements, other };

ModelKind kindOf(const QString& modelType)
{
    static const QHash<QString, ModelKind> kinds = {
        {QStringLiteral("app::model::String"), ModelKind::cells},
        {QStringLiteral("app::model::StringList"), ModelKind::rows},
        {QStringLiteral("app::model::PageTemplate"), ModelKind::pageTemplates},
        {QStringLiteral("app::model::TextElement"), ModelKind::elements},
        {QStringLiteral("app::model::BarcodeElement"), ModelKind::elements},
        {QStringLiteral("app::model::ImageElement"), ModelKind::elements},
    };
    return kinds.value(modelType, ModelKind::other);
}

[[noreturn]] void refuse(bool writing, const QString& what)
{
    const QString text = writing ? QStringLiteral("The project can not be saved: %1").arg(what)
                                 : QStringLiteral("The project can not be opened: %1").arg(what);
    throw toolbox::error::exception(text.toStdString(), false);
}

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

XmlPackage::XmlPackage(toolbox::qt::model::VersionHandlerPtr handler, const ProjectLimits& limits)
    : Xml(std::move(handler))
    , limits(limits)
{
    setElementLimit(limits.xmlElements);
    setSizeLimit(limits.xmlBytes);
}

XmlPackage::~XmlPackage() = default;

QVariantMap XmlPackage::deserialize(QIODevice* device)
{
    reader = std::make_shared<toolbox::qt::zip::BoundedZipReader>(device, deviceName(device));
    modelCounts.clear();
    inflated.clear();
    inflatedBytes = 0;
    const toolbox::qt::zip::ZipEntry* entry = reader->find(kProjectEntry);
    if (!entry) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        return Xml::deserialize(&empty);
    }
    // The XML is parsed as it inflates; only the map it gives is held.
    checkBudget(*entry);
    const std::unique_ptr<toolbox::qt::zip::ZipEntryStream> xml = reader->stream(kProjectEntry, limits.xmlBytes);
    inflatedBytes += entry->size;
    QVariantMap map;
    try {
        map = Xml::deserialize(xml.get());
    } catch (const toolbox::error::exception&) {
        // Damaged data is the better explanation of an XML error it caused.
        xml->throwIfDamaged();
        throw;
    }
    xml->finish();
    return map;
}

void XmlPackage::checkBudget(const toolbox::qt::zip::ZipEntry& entry) const
{
    if (entry.size > 0 && entry.size > limits.packageBytes - inflatedBytes) {
        refuse(false, QStringLiteral("its entries take more than %1 bytes together, more than a project holds.")
                          .arg(limits.packageBytes));
    }
}

QByteArray XmlPackage::inflate(const QString& entry, qint64 maxSize)
{
    const auto done = inflated.constFind(entry);
    if (done != inflated.constEnd())
        return done.value();
    // Declared sizes are checked before anything is inflated; the reader holds the entry to
    // its declared size.
    if (const toolbox::qt::zip::ZipEntry* found = reader->find(entry))
        checkBudget(*found);
    QByteArray bytes = reader->read(entry, maxSize);
    inflatedBytes += bytes.size();
    inflated.insert(entry, bytes);
    return bytes;
}

void XmlPackage::countModel(const QString& modelType, bool writing)
{
    QString key;
    qint64 cap = 0;
    switch (kindOf(modelType)) {
    case ModelKind::cells: key = QStringLiteral("table cells"), cap = limits.tableCells; break;
    // The column names are a row too.
    case ModelKind::rows: key = QStringLiteral("table rows"), cap = limits.tableRows + 1; break;
    case ModelKind::pageTemplates: key = QStringLiteral("page templates"), cap = limits.pageTemplates; break;
    case ModelKind::elements: key = QStringLiteral("elements"), cap = limits.elements; break;
    case ModelKind::other: key = QStringLiteral("other models"), cap = limits.otherModels; break;
    }
    const qint64 count = ++modelCounts[key];
    if (count > cap) {
        const qint64 most = kindOf(modelType) == ModelKind::rows ? cap - 1 : cap;
        refuse(writing, QStringLiteral("it holds more than %1 %2, the most a project holds.").arg(most).arg(key));
    }
}

bool XmlPackage::readsArray(const QString& modelType, const QString& key)
{
    // Only a model class with a byte-array property of that name reads the leaf; any other
    // leaf would be inflated for nothing.
    if (modelType.isEmpty())
        return false;
    const int id = QMetaType::type((modelType + QLatin1Char('*')).toUtf8().constData());
    const QMetaObject* meta = id == QMetaType::UnknownType ? nullptr : QMetaType::metaObjectForType(id);
    if (!meta)
        return false;
    const int index = meta->indexOfProperty(key.toUtf8().constData());
    return index >= 0 && meta->property(index).userType() == QMetaType::QByteArray;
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
    modelCounts.clear();
    pendingBlobs.clear();
    pendingBytes = 0;
    struct dropBlobs
    {
        XmlPackage* package;
        ~dropBlobs() { package->pendingBlobs.clear(); }
    } dropPending{this};

    // The whole XML is built and checked before the first byte reaches the device.
    QByteArray xml;
    {
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        Xml::serialize(map, &buffer);
    }
    if (pendingBytes + xml.size() > limits.packageBytes) {
        refuse(true, QStringLiteral("its data takes %1 bytes, more than the %2 a project holds.")
                         .arg(pendingBytes + xml.size())
                         .arg(limits.packageBytes));
    }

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
    for (const auto& blob : qAsConst(pendingBlobs)) {
        writer->addFile(blob.first, blob.second);
        checkWriter(blob.first);
    }
    writer->addFile(kProjectEntry, xml);
    checkWriter(kProjectEntry);
    writer->close();
    checkWriter(kProjectEntry);
}

QByteArray XmlPackage::decodeArray(const QString& text)
{
    if (!reader || !reader->find(text))
        return QByteArray();
    return inflate(text, limits.blobBytes);
}

QString XmlPackage::encodeArray(const QByteArray& bytes)
{
    const QString name = QStringLiteral("blob_%1.dat").arg(blobCounter);
    ++blobCounter;
    if (bytes.size() > limits.blobBytes) {
        refuse(true, QStringLiteral("a byte array of %1 bytes is larger than the %2 a project holds.")
                         .arg(bytes.size())
                         .arg(limits.blobBytes));
    }
    // The reader takes no more entries than this, "project.xml" among them.
    if (pendingBlobs.size() + 1 >= toolbox::qt::zip::maxEntries) {
        refuse(true, QStringLiteral("it holds more than %1 byte arrays, the most a project holds.")
                         .arg(toolbox::qt::zip::maxEntries - 1));
    }
    pendingBytes += bytes.size();
    if (pendingBytes > limits.packageBytes) {
        refuse(true, QStringLiteral("its data takes more than the %1 bytes a project holds.").arg(limits.packageBytes));
    }
    pendingBlobs.append({name, bytes});
    return name;
}

bool XmlPackage::isZipPackage(const QString& path)
{
    return toolbox::qt::zip::BoundedZipReader::isArchive(path);
}

} // namespace app::model::serializer
