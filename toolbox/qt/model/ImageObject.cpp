/*
 * Holds an image as PNG bytes in a blob beside a decoded copy. Setting an image caches it, encodes
 * it and writes the bytes to the blob; reading decodes the bytes when the cache is null. Writes to
 * the blob come back through blobChanged, which drops the cache unless the writing flag shows that
 * set_image is the writer, and announces the image in both cases.
 */
#include "toolbox/qt/model/ImageObject.h"

#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/Silencer.h"

#include <QBuffer>
#include <QQmlEngine>

namespace toolbox::qt::model {

ImageObject::ImageObject(Document* document)
    : DataStore(document)
    , encodedImageRef{this, "encodedImage"}
{
    std::shared_ptr<Blob> blob = makeBlob(document);
    registerSubmodelProperty(this, "encodedImage", blob);
    QQmlEngine::setObjectOwnership(blob.get(), QQmlEngine::CppOwnership);
    watch(blob.get());
}

ImageObject::ImageObject(Document* document, QImage image)
    : ImageObject(document)
{
    // Without a document there is no undo to silence. The delegated constructor has already
    // created the blob that set_image writes to.
    std::shared_ptr<silencer> quiet;
    if (document)
        quiet = document->silencer();
    set_image(std::move(image));
}

void ImageObject::watch(Blob* blob)
{
    if (blob)
        connect(blob, &DataStore::dataPropertyChanged, this, &ImageObject::blobChanged,
                Qt::DirectConnection);
}

void ImageObject::unwatch(Blob* blob)
{
    if (blob)
        disconnect(blob, &DataStore::dataPropertyChanged, this, &ImageObject::blobChanged);
}

void ImageObject::blobChanged(DataStore*, QString)
{
    if (!writing)
        cached = QImage();
    emit imageChanged();
}

bool ImageObject::assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value)
{
    if (name != QLatin1String("encodedImage"))
        return DataStore::assignProperty(name, info, value);
    // The old blob is unwatched before the base class stores the value, and whichever blob is then
    // current is watched, even if nothing changed. This leaves a single connection and keeps a
    // replaced blob from clearing the cache.
    if (auto current = std::dynamic_pointer_cast<Blob>(modelFromVariant(info.value))) {
        QQmlEngine::setObjectOwnership(current.get(), QQmlEngine::CppOwnership);
        unwatch(current.get());
    }
    const bool changed = DataStore::assignProperty(name, info, value);
    if (auto now = std::dynamic_pointer_cast<Blob>(modelFromVariant(info.value))) {
        QQmlEngine::setObjectOwnership(now.get(), QQmlEngine::CppOwnership);
        watch(now.get());
    }
    return changed;
}

std::shared_ptr<Blob> ImageObject::get_encodedImage() const
{
    return blobProperty(encodedImageRef);
}

Blob* ImageObject::encodedImageRaw() const
{
    std::shared_ptr<Blob> blob = get_encodedImage();
    if (blob)
        QQmlEngine::setObjectOwnership(blob.get(), QQmlEngine::CppOwnership);
    return blob.get();
}

QImage ImageObject::get_image() const
{
    // Bytes that do not decode leave the cache null, so the next call tries again.
    if (cached.isNull())
        if (std::shared_ptr<Blob> blob = get_encodedImage())
            cached.loadFromData(blob->data());
    return cached;
}

void ImageObject::set_image(QImage image)
{
    if (image == cached)
        return;
    cached = image;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    if (std::shared_ptr<Blob> blob = get_encodedImage()) {
        // Clears the flag on every way out, exceptions included; left at true it would stop
        // blobChanged and compact from dropping the cache.
        struct reset
        {
            bool& flag;
            ~reset() { flag = false; }
        } guard{writing};
        writing = true;
        blob->set_dataProperty(QStringLiteral("data"), bytes);
    }
    dataPropertyUpdated(QStringLiteral("image"));
}

void ImageObject::compact()
{
    if (!writing)
        cached = QImage();
}

QByteArray ImageObject::pngData() const
{
    std::shared_ptr<Blob> blob = get_encodedImage();
    return blob ? blob->data() : QByteArray();
}

bool ImageObject::hasPngData() const
{
    return !pngData().isEmpty();
}

bool ImageObject::isEmpty() const
{
    return cached.isNull() && !hasPngData();
}

} // namespace toolbox::qt::model
