#include "app/model/ProjectFile.h"

#include "app/model/DocumentModel.h"
#include "app/model/serializer/XmlPackage.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/SaveFile.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QFile>

namespace app::model {

namespace {

// A package cut short keeps its first local header but loses the directory at its end; read
// as a data stream it would fail with a message about the document type.
bool startsAsZip(QFile& file)
{
    const QByteArray head = file.peek(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

// Lets the load tell the reading of the file from the building of its models.
class NotingReader : public toolbox::qt::model::serializer::ISerializer
{
public:
    // `savableBytes` > 0: what is read must fit the XML of that size when saved.
    NotingReader(std::shared_ptr<toolbox::qt::model::serializer::ISerializer> inner, qint64 savableBytes)
        : ISerializer(inner->versionHandler())
        , inner(std::move(inner))
        , savableBytes(savableBytes)
    {
    }
    QVariantMap deserialize(QIODevice* device) override { return inner->deserialize(device); }
    void serialize(const QVariantMap& map, QIODevice* device) override { inner->serialize(map, device); }
    QVariantMap load(QIODevice* device) override
    {
        QVariantMap map = inner->load(device);
        if (savableBytes > 0)
            toolbox::qt::model::serializer::Xml::checkSavable(map, savableBytes);
        read = true;
        return map;
    }

    bool read = false;

private:
    std::shared_ptr<toolbox::qt::model::serializer::ISerializer> inner;
    qint64 savableBytes;
};

[[noreturn]] void throwDamaged(const QString& path, QString reason)
{
    // The model's own check already says the project is damaged.
    const QString own = QStringLiteral("The project is damaged: ");
    if (reason.startsWith(own))
        reason.remove(0, own.size());
    throw toolbox::error::exception(
        QStringLiteral("The project '%1' is damaged: %2").arg(path, reason).toStdString(), false);
}

} // namespace

void saveProject(toolbox::qt::model::Document& document, const QString& path, const ProjectLimits& limits,
                 const QDateTime& entryTime)
{
    // Opening refuses such a project; the old file is better kept.
    if (auto model = std::dynamic_pointer_cast<DocumentModel>(document.rootModel())) {
        const QString problem = model->pagesOutsideArtwork();
        if (!problem.isEmpty()) {
            throw toolbox::error::exception(
                QStringLiteral("The project can not be saved: %1").arg(problem).toStdString(), false);
        }
    }
    toolbox::qt::saveFileAtomically(path, [&](QIODevice& device) {
        auto package = std::make_shared<serializer::XmlPackage>(document.versionHandler(), limits);
        package->setEntryTime(entryTime);
        document.serialize(package, &device);
    });
}

void loadProject(toolbox::qt::model::Document& document, const QString& path, const ProjectLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw toolbox::error::exception(QStringLiteral("Can not open file '%1'.").arg(path).toStdString(), false);
    std::shared_ptr<toolbox::qt::model::serializer::ISerializer> reader;
    // The package's reader counts what it reads against the XML limit itself.
    qint64 savableBytes = limits.xmlBytes;
    if (serializer::XmlPackage::isZipPackage(path)) {
        reader = std::make_shared<serializer::XmlPackage>(document.versionHandler(), limits);
        savableBytes = 0;
    } else if (startsAsZip(file)) {
        throw toolbox::error::exception(
            QStringLiteral("The project '%1' is damaged: the package is incomplete.").arg(path).toStdString(), false);
    } else {
        reader = std::make_shared<toolbox::qt::model::serializer::Binary>(document.versionHandler());
    }
    // Models are built from what the file names: a class, a list or a value that does not fit
    // is damage, never a programming error.
    const auto noting = std::make_shared<NotingReader>(reader, savableBytes);
    try {
        document.deserialize(noting, &file);
    } catch (const toolbox::error::exception& e) {
        if (!noting->read || e.fatal)
            throw;
        throwDamaged(path, QString::fromStdString(e.what()));
    } catch (const std::runtime_error& e) {
        // Value converters and upgraders refuse what the file holds with their own exceptions.
        throwDamaged(path, QString::fromStdString(e.what()));
    } catch (const std::logic_error& e) {
        throwDamaged(path, QString::fromStdString(e.what()));
    }
}

} // namespace app::model
