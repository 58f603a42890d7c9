/*
 * Tests two QML items that show a QImage stretched to their size. ImageItemTx is checked through a
 * loaded scene, by reading pixels from screenshots over a blue background, while ImageItem is
 * checked without a scene by painting onto a canvas. Both must ignore an image equal to the
 * current one and draw nothing for a null image.
 */
#include "QmlFixture.h"
#include "UserInterface/ImageItemTx.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ImageItemTx : public testsupport::QmlFixture
{
protected:
    // Left half red, right half green.
    static QImage halves(QColor left, QColor right)
    {
        // Two pixels are enough: stretched over an item, each fills one half, so a pixel's color
        // tells which part of the image landed there.
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, left);
        image.setPixelColor(1, 0, right);
        return image;
    }
    // Takes a new screenshot on each call, so a reading reflects the scene after the latest
    // change.
    QColor at(int x, int y) { return screenshot(QStringLiteral("ImageItemTx-last")).pixelColor(x, y); }
};

// Must match the "#0000ff" in the scenes below.
const QColor background(0, 0, 255);

} // namespace

TEST_F(ImageItemTx, ShowsTheImageStretchedAndTheBackgroundWithoutOne)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
import SCUI 1.0
Rectangle {
    width: 240; height: 120; color: "#0000ff"
    ImageItem { objectName: "image"; width: 100; height: 50 }
})")));
    auto* item = qobject_cast<qml::ImageItemTx*>(findObject(QStringLiteral("image")));
    ASSERT_NE(item, nullptr);
    QSignalSpy changed(item, &qml::ImageItemTx::imageChanged);

    const QImage redGreen = halves(Qt::red, Qt::green);
    item->setImage(redGreen);
    // copy() makes a deep copy, so only a comparison of the pixels can find it equal.
    item->setImage(redGreen.copy());
    EXPECT_EQ(changed.count(), 1) << "an equal image changes nothing";
    EXPECT_EQ(item->getImage(), redGreen);
    // The probes sit near opposite corners of the 100 x 50 item, well away from x = 50, where
    // scaling may blend the two colors.
    EXPECT_EQ(at(3, 3), QColor(Qt::red));
    EXPECT_EQ(at(96, 46), QColor(Qt::green));
    EXPECT_EQ(at(150, 80), background);

    item->setImage(QImage());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(at(3, 3), background) << "a null image shows the background";
    EXPECT_EQ(at(96, 46), background);

    item->setImage(halves(Qt::yellow, Qt::magenta));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(at(3, 3), QColor(Qt::yellow)) << "a new image shows again";
    EXPECT_EQ(at(96, 46), QColor(Qt::magenta));

    // The color border moves from x = 50 to x = 100. The point (150, 80) was background before and
    // now lies in the right half, while (220, 110) is still outside.
    item->setSize(QSizeF(200, 100));
    EXPECT_EQ(at(3, 3), QColor(Qt::yellow));
    EXPECT_EQ(at(196, 96), QColor(Qt::magenta)) << "a resize stretches the image";
    EXPECT_EQ(at(150, 80), QColor(Qt::magenta));
    EXPECT_EQ(at(220, 110), background);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(ImageItemTx, QmlBindsTheImageProperty)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
import SCUI 1.0
Rectangle {
    width: 100; height: 100; color: "#0000ff"
    property alias source: first.image
    ImageItem { id: first; objectName: "first"; width: 50; height: 50 }
    ImageItem { objectName: "second"; x: 50; width: 50; height: 50; image: first.image }
})")));
    // Writes through the alias into the first item. The second is bound to that item's image, so
    // it is updated only if the change is signalled.
    rootItem()->setProperty("source", halves(Qt::green, Qt::green));
    settle();
    EXPECT_EQ(at(25, 25), QColor(Qt::green));
    EXPECT_FALSE(findObject(QStringLiteral("second"))->property("image").value<QImage>().isNull());
    EXPECT_EQ(at(75, 25), QColor(Qt::green)) << "a new texture shows on an item away from the origin";
    EXPECT_EQ(at(25, 75), background);
}

TEST(ImageItem, PaintsTheSameImage)
{
    qml::ImageItem item;
    QSignalSpy changed(&item, &qml::ImageItem::imageChanged);
    item.setSize(QSizeF(40, 20));
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    item.setImage(image);
    item.setImage(image);
    EXPECT_EQ(changed.count(), 1);

    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::blue);
    QPainter painter(&canvas);
    item.paint(&painter);
    // Painting has to end before the canvas is read.
    painter.end();
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(38, 18), QColor(Qt::green));

    item.setImage(QImage());
    QImage untouched(40, 20, QImage::Format_ARGB32);
    untouched.fill(Qt::blue);
    QPainter again(&untouched);
    item.paint(&again);
    again.end();
    EXPECT_EQ(untouched.pixelColor(1, 1), QColor(Qt::blue));
}

