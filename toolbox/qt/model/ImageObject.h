#pragma once

#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/DataStore.h"

#include <QImage>

namespace toolbox::qt::model {



// An undoable, serializable image: PNG bytes in a Blob held under "encodedImage", with the
// decoded QImage cached in memory (never serialized).
class ImageObject : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::Blob* encodedImage READ encodedImageRaw NOTIFY encodedImageChanged)
    Q_PROPERTY(QImage image READ get_image WRITE set_image NOTIFY imageChanged)

public:
    Q_INVOKABLE explicit ImageObject(toolbox::qt::model::Document* document);
    // The first image is stored without an undo command.
    Q_INVOKABLE ImageObject(toolbox::qt::model::Document* document, QImage image);

    bool assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value) override;

    std::shared_ptr<Blob> get_encodedImage() const;
    // For QML: the blob, owned by C++.
    Blob* encodedImageRaw() const;
    // The cached image, decoded from the PNG bytes when needed; null when they do not decode.
    QImage get_image() const;
    void set_image(QImage image);
    // Drops the cached image; the next get_image decodes again.
    void compact();
    QByteArray pngData() const;
    bool hasPngData() const;
    bool isEmpty() const;

signals:
    void encodedImageChanged();
    void imageChanged();

private:
    void watch(Blob* blob);
    void unwatch(Blob* blob);
    void blobChanged(toolbox::qt::model::DataStore* object, QString name);

    mutable QImage cached;
    bool writing = false;
    DataPropertyRef encodedImageRef;
};

} // namespace toolbox::qt::model
