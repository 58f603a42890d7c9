#include "UserInterface/ImageItemTx.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>

namespace qml {

ImageItemTx::ImageItemTx(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

QImage ImageItemTx::getImage() const
{
    return m_image;
}

void ImageItemTx::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    m_imageChanged = true;
    update();
}

QSGNode* ImageItemTx::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QSGNode* container = oldNode;
    if (!container) {
        // The scene graph dropped our nodes (or this is the first update): the old texture
        // node went with them, so build it again from the held image.
        container = new QSGNode;
        m_textureNode = nullptr;
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        if (m_image.isNull()) {
            if (m_textureNode) {
                container->removeAllChildNodes();
                delete m_textureNode;
                m_textureNode = nullptr;
            }
        } else {
            if (!m_textureNode) {
                m_textureNode = new QSGSimpleTextureNode;
                m_textureNode->setOwnsTexture(true);
                // A node added below a container already in the tree is missed by the software
                // renderer's dirty region when the item is not at the origin; a new container
                // (Qt deletes the old, empty one) is always painted.
                if (container == oldNode)
                    container = new QSGNode;
            }
            m_textureNode->setTexture(
                window()->createTextureFromImage(m_image, QQuickWindow::TextureHasMipmaps));
            if (container->childCount() == 0)
                container->appendChildNode(m_textureNode);
        }
        m_imageChanged = false;
    }
    if (m_textureNode)
        m_textureNode->setRect(0, 0, width(), height());
    return container;
}

ImageItem::ImageItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setRenderTarget(FramebufferObject);
}

QImage ImageItem::getImage() const
{
    return m_image;
}

void ImageItem::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void ImageItem::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    painter->drawImage(QRectF(0, 0, width(), height()), m_image,
                       QRectF(0, 0, m_image.width(), m_image.height()));
}

} // namespace qml
