/*
 * Saves and loads a project as a ZIP archive of model XML and byte arrays, with limits enforced
 * both ways. In a save, building the XML queues the byte arrays through encodeArray(); once the
 * total is known to fit, the queued blobs are written and the XML after them. In a load, the XML
 * entry is streamed into the base class's parser, and decodeArray() inflates blobs by name. Model
 * counts and byte totals are shared by these steps, and each save or load starts by clearing those
 * it uses.
 */
#include "app/model/serializer/XmlPackage.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"
#include "toolbox/qt/zip/ZipWriter.h"

#include <QBuffer>
#include <QFileDevice>
#include <QMetaProperty>
#include <QMetaType>

#include <algorithm>

namespace app::model::serializer {

namespace {

const QString kProjectEntry = QStringLiteral("project.xml");

// What the limits call a model of each class.
enum class ModelKind { cells, rows, pageTemplates, elements, other };

ModelKind kindOf(const QString& modelType)
{
    // A class not listed here is still counted, under ModelKind::other, so a new model class has a
    // cap even before it gets a line of its own.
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

// Never returns, so code after a failed check can take the limit as kept.
[[noreturn]] void refuse(bool writing, const QString& what)
{
    const QString text = writing ? QStringLiteral("The project can not be saved: %1").arg(what)
                                 : QStringLiteral("The project can not be opened: %1").arg(what);
    throw toolbox::error::exception(text.toStdString(), false);
}

} // namespace

namespace {

// Used for error messages only; a device that is not a file, such as a buffer, has no name to
// show.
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
    // The parameter hides the member of the same name; both hold the same values here.
    // deserialize() applies xmlBytes to the ZIP entry as well.
    setElementLimit(limits.xmlElements);
    setSizeLimit(limits.xmlBytes);
}

XmlPackage::~XmlPackage() = default;

QVariantMap XmlPackage::deserialize(QIODevice* device)
{
    // Kept as a member because decodeArray() looks up blobs in it.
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
    checkBudget(*entry, limits.xmlBytes);
    const std::unique_ptr<toolbox::qt::zip::ZipEntryStream> xml = reader->stream(kProjectEntry, limits.xmlBytes);
    // Charged before parsing starts, so blobs inflated meanwhile see only what is left: with
    // packageBytes at 100 and an XML of 30, they share 70.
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

// The ratio is a whole-number division that rounds down. With inflationRatio at 100, an entry
// above smallEntryBytes that packs into 10 bytes passes at 1009 bytes (100) and is refused at 1010
// (101). A packed size of 0 counts as 1 to avoid dividing by zero.
void XmlPackage::checkBudget(const toolbox::qt::zip::ZipEntry& entry, qint64 maxSize) const
{
    // Entries are held to their declared sizes, so padding is refused before it inflates. One
    // over its cap is the reader's to refuse.
    if (entry.deflated && entry.size > limits.smallEntryBytes && entry.size <= maxSize
        && entry.size / std::max<qint64>(entry.compressedSize, 1) > limits.inflationRatio) {
        refuse(false, QStringLiteral("its entry '%1' inflates to %2 bytes, more than %3 times its packed size of %4 "
                                     "bytes.")
                          .arg(entry.name)
                          .arg(entry.size)
                          .arg(limits.inflationRatio)
                          .arg(entry.compressedSize));
    }
    // Compares with the budget left instead of adding up, as a sum with a huge declared size could
    // overflow. Empty entries pass even when the budget is used up.
    if (entry.size > 0 && entry.size > limits.packageBytes - inflatedBytes) {
        refuse(false, QStringLiteral("its entries take more than %1 bytes together, more than a project holds.")
                          .arg(limits.packageBytes));
    }
}

QByteArray XmlPackage::inflate(const QString& entry, qint64 maxSize)
{
    // A blob named twice in the XML is served from here the second time and charged to the budget
    // once.
    const auto done = inflated.constFind(entry);
    if (done != inflated.constEnd())
        return done.value();
    // Declared sizes are checked before anything is inflated; the reader holds the entry to
    // its declared size.
    if (const toolbox::qt::zip::ZipEntry* found = reader->find(entry))
        checkBudget(*found, maxSize);
    QByteArray bytes = reader->read(entry, maxSize);
    inflatedBytes += bytes.size();
    inflated.insert(entry, bytes);
    return bytes;
}

void XmlPackage::countModel(const QString& modelType, bool writing)
{
    // Serves both as the counter's name in modelCounts and as the wording of the error message.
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
    // A key not seen yet starts at 0. Classes of one kind share a counter, so text, barcode and
    // image elements add up to one number.
    const qint64 count = ++modelCounts[key];
    if (count > cap) {
        // Takes the row of column names off again: with tableRows at 1000 the cap is 1001, the
        // 1002nd row is refused and the message says 1000.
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
    // Looks the class up by its pointer type, as in "app::model::TextElement*". A class not
    // registered with Qt under that name counts as having no byte arrays.
    const int id = QMetaType::type((modelType + QLatin1Char('*')).toUtf8().constData());
    const QMetaObject* meta = id == QMetaType::UnknownType ? nullptr : QMetaType::metaObjectForType(id);
    if (!meta)
        return false;
    const int index = meta->indexOfProperty(key.toUtf8().constData());
    return index >= 0 && meta->property(index).userType() == QMetaType::QByteArray;
}

void XmlPackage::checkWriter(const toolbox::qt::zip::ZipWriter& zip, QIODevice* device, const QString& entry) const
{
    // A save file keeps its error too, and would refuse to commit after it.
    auto* file = qobject_cast<QFileDevice*>(device);
    const bool fileFailed = file && file->error() != QFileDevice::NoError;
    if (zip.errorString().isEmpty() && !fileFailed)
        return;
    // The ZIP writer's own error comes first. Without one, fileFailed must be true, so `file` is
    // not null here.
    const QString reason = !zip.errorString().isEmpty() ? zip.errorString() : file->errorString();
    const QString what =
        entry.isEmpty() ? deviceName(device) : QStringLiteral("'%1' into %2").arg(entry, deviceName(device));
    throw toolbox::error::exception(QStringLiteral("Writing %1 failed: %2").arg(what, reason).toStdString(), false);
}

void XmlPackage::serialize(const QVariantMap& map, QIODevice* device)
{
    modelCounts.clear();
    pendingBlobs.clear();
    pendingBytes = 0;
    // Frees the queued blobs on every way out, also when a limit check or a write throws.
    struct dropBlobs
    {
        XmlPackage* package;
        ~dropBlobs() { package->pendingBlobs.clear(); }
    } dropPending{this};

    // The XML is compressed as it is written, and checked whole before the first byte reaches
    // the device.
    toolbox::qt::zip::Deflater xml;
    // Calls back into encodeArray() for the model's byte arrays, which fills pendingBlobs and
    // pendingBytes; the total below is meaningless before this.
    Xml::writeXml(map, &xml);
    xml.finish();
    // encodeArray() has checked the blobs alone; this adds the XML, which a load charges to the
    // same budget. With packageBytes at 100, blobs of 70 and an XML of 31 are refused.
    if (pendingBytes + xml.inputSize() > limits.packageBytes) {
        refuse(true, QStringLiteral("its data takes %1 bytes, more than the %2 a project holds.")
                         .arg(pendingBytes + xml.inputSize())
                         .arg(limits.packageBytes));
    }

    toolbox::qt::zip::ZipWriter zip(device, entryTime);
    for (const auto& blob : qAsConst(pendingBlobs)) {
        zip.addFile(blob.first, blob.second);
        checkWriter(zip, device, blob.first);
    }
    zip.addDeflated(kProjectEntry, xml);
    checkWriter(zip, device, kProjectEntry);
    zip.finish();
    // The empty name stands for closing the archive, so an error names the device and no entry.
    checkWriter(zip, device, QString());
}

QByteArray XmlPackage::decodeArray(const QString& text)
{
    // There is no reader until deserialize() has run, and text that names no entry gives an empty
    // array, not an error.
    if (!reader || !reader->find(text))
        return QByteArray();
    return inflate(text, limits.blobBytes);
}

QString XmlPackage::encodeArray(const QByteArray& bytes)
{
    const QString name = QStringLiteral("blob_%1.dat").arg(blobCounter);
    // Runs on for the life of the package, so blob names do not repeat.
    ++blobCounter;
    if (bytes.size() > limits.blobBytes) {
        refuse(true, QStringLiteral("a byte array of %1 bytes is larger than the %2 a project holds.")
                         .arg(bytes.size())
                         .arg(limits.blobBytes));
    }
    // The reader takes no more entries than this, "project.xml" among them.
    if (pendingBlobs.size() + 1 >= toolbox::qt::zip::maxEntries) {
        // With maxEntries at 10, the call that finds nine blobs queued ends here (9 + 1 >= 10):
        // nine and the XML already fill the archive.
        refuse(true, QStringLiteral("it holds more than %1 byte arrays, the most a project holds.")
                         .arg(toolbox::qt::zip::maxEntries - 1));
    }
    // Checked for each blob, so a document that is too large stops while the XML is still being
    // built.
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
