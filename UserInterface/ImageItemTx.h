#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>

class QSGSimpleTextureNode;

namespace qml {

// Shows a QImage held by the program as one scene-graph texture, stretched to the item's size
// (the aspect ratio is not kept). A texture is made only when the image changed; a null image
// shows nothing. The image is set and read on the GUI thread.
class ImageItemTx : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)

public:
    explicit ImageItemTx(QQuickItem* parent = nullptr);

    Q_INVOKABLE QImage getImage() const;
    // An image equal to the held one changes nothing and emits nothing.
    Q_INVOKABLE void setImage(const QImage& image);

signals:
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    QImage m_image;
    QSGSimpleTextureNode* m_textureNode = nullptr;
    bool m_imageChanged = false;
};

// The same image painted through QPainter into a framebuffer object.
class ImageItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)

public:
    explicit ImageItem(QQuickItem* parent = nullptr);

    Q_INVOKABLE QImage getImage() const;
    Q_INVOKABLE void setImage(const QImage& image);

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

} // namespace qml
