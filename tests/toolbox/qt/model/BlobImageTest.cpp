/*
 * Checks Blob, which holds bytes, and ImageObject, which keeps its picture as PNG bytes in a blob
 * of its own. Setting an image encodes it into the blob, and changing the blob makes the image
 * object announce a new picture. Undo and serialization therefore work on the bytes, and the tests
 * compare decoded pixels to see that the picture follows.
 */
#include "toolbox/qt/model/ImageObject.h"

#include "TestModels.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Properties.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

namespace {

// One colour fills the whole image, so a single pixel is enough to tell which image came back.
QImage solid(QColor color)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(Blob, ChangeRules)
{
    TreeFixture f;
    auto blob = makeBlob(f.document.get());
    testmodels::SignalCount changed(blob.get(), &Blob::dataChanged);
    blob->setData(QByteArray());
    EXPECT_EQ(changed.count(), 0);
    blob->setData("abc");
    blob->setData("abc"); // the same non-empty bytes still count
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(f.stack->count(), 2);
    EXPECT_EQ(blob->data(), "abc");
    // Both equal writes were recorded, so it takes two steps to get from "abc" over "abc" back to
    // empty.
    f.stack->undo();
    f.stack->undo();
    EXPECT_EQ(blob->data(), QByteArray());
    EXPECT_EQ(blob->serialize().value("model_type"), "toolbox::qt::model::Blob");
}

TEST(ImageObject, SetUndoCompactAndBadBytes)
{
    TreeFixture f;
    auto image = makeModel<ImageObject>(f.document.get());
    EXPECT_TRUE(image->isEmpty());
    testmodels::SignalCount imageChanged(image.get(), &ImageObject::imageChanged);

    const QImage red = solid(Qt::red);
    image->set_image(red);
    EXPECT_TRUE(image->hasPngData());
    EXPECT_TRUE(image->pngData().startsWith("\x89PNG"));
    EXPECT_FALSE(image->isEmpty());
    EXPECT_EQ(f.stack->count(), 1);
    // The number of signals for one new image is left open, at least one; what counts is that it
    // stays the same after the equal image.
    const int afterFirst = imageChanged.count();
    EXPECT_GE(afterFirst, 1);

    image->set_image(red); // equal image: nothing
    EXPECT_EQ(f.stack->count(), 1);
    EXPECT_EQ(imageChanged.count(), afterFirst);

    image->set_image(solid(Qt::blue));
    // Compacting must lose neither the current picture nor the way back to the one before it.
    image->compact();
    EXPECT_EQ(image->get_image().pixelColor(0, 0), QColor(Qt::blue));
    f.stack->undo();
    EXPECT_EQ(image->get_image().pixelColor(0, 0), QColor(Qt::red));

    // Bytes that can not be decoded give a null image instead of an exception.
    image->get_encodedImage()->setData("not an image");
    EXPECT_TRUE(image->get_image().isNull());
}

TEST(ImageObject, FirstImageIsNotRecordedAndMapRoundTrips)
{
    TreeFixture f;
    auto image = makeModel<ImageObject>(f.document.get(), solid(Qt::green));
    EXPECT_EQ(f.stack->count(), 0);
    EXPECT_TRUE(image->hasPngData());

    const QVariantMap map = image->serialize();
    EXPECT_EQ(map.keys(), (QStringList{"encodedImage", "model_type"}));
    auto copy = makeModel<ImageObject>(f.document.get());
    copy->deserialize(map, false);
    EXPECT_EQ(copy->get_image().pixelColor(1, 1), QColor(Qt::green));
}

TEST(ImageObject, ReplacedBlobIsWatched)
{
    TreeFixture f;
    auto image = makeModel<ImageObject>(f.document.get());
    auto oldBlob = image->get_encodedImage();
    auto newBlob = makeBlob(f.document.get());
    image->set_dataProperty("encodedImage", variantFromModel(newBlob));
    // Counting starts after the exchange, so the exchange's own signals are left out.
    testmodels::SignalCount imageChanged(image.get(), &ImageObject::imageChanged);
    oldBlob->setData("x");
    EXPECT_EQ(imageChanged.count(), 0);
    newBlob->setData("y");
    EXPECT_EQ(imageChanged.count(), 1);
    EXPECT_EQ(newBlob->root(), image.get());
    EXPECT_TRUE(oldBlob->roots().empty());
}
