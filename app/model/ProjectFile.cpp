#include "app/model/ProjectFile.h"

#include "app/model/serializer/XmlPackage.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/SaveFile.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <QFile>

namespace app::model {

void saveProject(toolbox::qt::model::Document& document, const QString& path)
{
    toolbox::qt::saveFileAtomically(path, [&](QIODevice& device) {
        document.serialize(std::make_shared<serializer::XmlPackage>(document.versionHandler()), &device);
    });
}

void loadProject(toolbox::qt::model::Document& document, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw toolbox::error::exception(QStringLiteral("Can not open file '%1'.").arg(path).toStdString(), false);
    std::shared_ptr<toolbox::qt::model::serializer::ISerializer> reader;
    if (serializer::XmlPackage::isZipPackage(path))
        reader = std::make_shared<serializer::XmlPackage>(document.versionHandler());
    else
        reader = std::make_shared<toolbox::qt::model::serializer::Binary>(document.versionHandler());
    document.deserialize(reader, &file);
}

} // namespace app::model
