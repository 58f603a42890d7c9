#include "EditorTestSupport.h"

#include "app/model/DocumentModel.h"
#include "pdf/ColorUtility.h"
#include "toolbox/error/Error.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

using editortest::EditorFixture;

class EditorPaint : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        showAtZoomOne();
    }

    // The pixel that holds the page point (page edges fall on pixel centres).
    QColor at(const QImage& image, const QPointF& pagePoint) const
    {
        const QPointF p = itemPoint(pagePoint);
        return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
    }

    // Pixels on the item's column x (item pixels) between two rows that satisfy `test`.
    template <typename Test>
    static int countInColumn(const QImage& image, int x, int fromY, int toY, Test test)
    {
        int n = 0;
        for (int y = fromY; y <= toY; ++y)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
};

// Dotted frames are antialiased: a dot over the white pen blends towards white.
bool dark(const QColor& c)
{
    return c.red() == c.green() && c.green() == c.blue() && c.red() < 100;
}
bool greyOrWhite(const QColor& c)
{
    return c.red() == c.green() && c.green() == c.blue();
}
bool strongMagenta(const QColor& c)
{
    return c.red() == 255 && c.blue() == 255 && c.green() < 100;
}
bool magentaOrWhite(const QColor& c)
{
    return c.red() == 255 && c.blue() == 255;
}
bool strongBlue(const QColor& c)
{
    return c.blue() == 255 && c.red() == c.green() && c.red() < 160;
}

bool isBlue(const QColor& c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

TEST_F(EditorPaint, PageShadowBorderAndArtwork)
{
    QImage image = paintItem(QStringLiteral("paint-artwork-on"));
    // Background of the item, the page's shadow right of and below it, its grey border.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(402, 150)), QColor(208, 208, 208));
    EXPECT_EQ(at(image, QPointF(200, 302)), QColor(208, 208, 208));
    // The shadow is four pixels: not above the page's top right corner.
    EXPECT_EQ(at(image, QPointF(402, 2)), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(0, 150)), QColor(192, 192, 192));
    EXPECT_EQ(at(image, QPointF(400, 150)), QColor(192, 192, 192));
    EXPECT_EQ(at(image, QPointF(200, 0)), QColor(192, 192, 192));
    // The artwork's blue square at 50..150 x 150..250.
    EXPECT_TRUE(isBlue(at(image, QPointF(100, 200))));
    EXPECT_EQ(at(image, QPointF(300, 100)), QColor(Qt::white));

    model->setShowBackgroundArtwork(false);
    settle();
    image = paintItem(QStringLiteral("paint-artwork-off"));
    EXPECT_EQ(at(image, QPointF(100, 200)), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(300, 100)), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(402, 150)), QColor(208, 208, 208));
    EXPECT_EQ(at(image, QPointF(400, 150)), QColor(192, 192, 192));

    // Not ready: the background only.
    item->setReady(false);
    image = paintItem();
    EXPECT_EQ(at(image, QPointF(402, 150)), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(400, 150)), QColor(Qt::white));
}

TEST_F(EditorPaint, AnImageWithAMissingFileShowsTheMarkerInItsReservedRectangle)
{
    QTemporaryDir folder;
    const auto image = addImage(300, 100, 60, 40, folder.path());
    ASSERT_EQ(item->snapshot().size(), 1);
    ASSERT_FALSE(item->snapshot().front().problems.isEmpty());
    EXPECT_EQ(item->snapshot().front().source, nullptr);
    const QImage painted = paintItem(QStringLiteral("paint-missing-image"));
    for (const QPointF p : {QPointF(300, 100), QPointF(273, 82), QPointF(327, 118)})
        EXPECT_EQ(at(painted, p), QColor(255, 0, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(at(painted, QPointF(300, 125)), QColor(Qt::white));
    EXPECT_EQ(at(painted, QPointF(335, 100)), QColor(Qt::white));

    // Selected, its frames turn magenta as well: white and magenta dots on the reserved frame
    // one point outside the rectangle.
    item->setSelectedElement(image.get());
    const QImage selected = paintItem(QStringLiteral("paint-missing-image-selected"));
    const int frameX = int(itemPoint(QPointF(300 - 30 - 1, 0)).x());
    const int top = int(itemPoint(QPointF(0, 82)).y());
    const int bottom = int(itemPoint(QPointF(0, 118)).y());
    EXPECT_GT(countInColumn(selected, frameX, top, bottom, strongMagenta), 5);
    EXPECT_EQ(countInColumn(selected, frameX, top, bottom, magentaOrWhite), bottom - top + 1);
    EXPECT_EQ(countInColumn(painted, frameX, top, bottom, strongMagenta), 0);
}

TEST_F(EditorPaint, SelectionFramesAreDottedBlackAndBlueOnWhite)
{
    const auto text = addText(250, 120, 120, 60);
    ASSERT_TRUE(item->snapshot().front().problems.isEmpty());
    const QImage plain = paintItem();
    item->setSelectedElement(text.get());
    const QImage selected = paintItem(QStringLiteral("paint-selection"));

    // The reserved frame: one point outside 190..310 x 90..150.
    const int frameX = int(itemPoint(QPointF(189, 0)).x());
    const int top = int(itemPoint(QPointF(0, 95)).y());
    const int bottom = int(itemPoint(QPointF(0, 145)).y());
    EXPECT_GT(countInColumn(selected, frameX, top, bottom, dark), 5);
    EXPECT_EQ(countInColumn(selected, frameX, top, bottom, greyOrWhite), bottom - top + 1);
    EXPECT_EQ(countInColumn(plain, frameX, top, bottom, dark), 0);

    // The content frame (the text's bounds grown by a point) is dotted blue.
    const app::editor::ElementSnapshot& record = item->snapshot().front();
    const QRectF content = elementOffsetTransform(record).mapRect(record.content.adjusted(-1, -1, 1, 1));
    const QRect region = item->viewTransform().mapRect(content).toAlignedRect().adjusted(-2, -2, 2, 2);
    const auto countBlue = [&](const QImage& image) {
        int n = 0;
        for (int x = region.left(); x <= region.right(); ++x)
            for (int y = region.top(); y <= region.bottom(); ++y)
                n += strongBlue(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(countBlue(selected), 5);
    EXPECT_EQ(countBlue(plain), 0);
}

TEST_F(EditorPaint, ANewTextElementIsBornWithoutAProblemAndASubstitutionShowsTheMarker)
{
    item->addElement(itemPoint(QPointF(200, 60)), QStringLiteral("A"), QStringLiteral("text"));
    settle();
    ASSERT_EQ(item->snapshot().size(), 1);
    const auto text = std::dynamic_pointer_cast<app::model::TextElement>(item->selectedElement());
    ASSERT_NE(text, nullptr);
    // "Courier New" where installed, else its metric twin: no substitution, no marker.
    EXPECT_TRUE(QFontDatabase().hasFamily(text->fontFamily())) << text->fontFamily().toStdString();
    EXPECT_EQ(item->selectedElementProblems(), QString());
    const auto magentaIn = [this](const QImage& painted) {
        const app::editor::ElementSnapshot& record = item->snapshot().front();
        const QRectF reserved = elementPlacementTransform(record).mapRect(record.reserved);
        int magenta = 0;
        for (int x = int(reserved.left()) + 1; x < int(reserved.right()); ++x)
            for (int y = int(reserved.top()) + 1; y < int(reserved.bottom()); ++y)
                magenta += at(painted, QPointF(x, y)) == QColor(255, 0, 255);
        return magenta;
    };
    EXPECT_EQ(magentaIn(paintItem(QStringLiteral("paint-new-text"))), 0);

    // A family the system lacks, as a stored project may hold: reported until another is chosen.
    item->setFont(text.get(), QStringLiteral("Zz Made Up Family"), QStringLiteral("Regular"));
    settle();
    EXPECT_TRUE(item->selectedElementProblems().startsWith(
        QStringLiteral("Font 'Zz Made Up Family' is not found in the system and substituted with '")))
        << item->selectedElementProblems().toStdString();
    EXPECT_GT(magentaIn(paintItem(QStringLiteral("paint-substituted-text"))), 10);

    item->setFont(text.get(), QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    settle();
    EXPECT_EQ(item->selectedElementProblems(), QString());
    EXPECT_EQ(magentaIn(paintItem(QStringLiteral("paint-new-text-font-chosen"))), 0);
}

TEST_F(EditorPaint, BackgroundsAndContentUseTheScreenColours)
{
    const auto content = addText(100, 60, 120, 40);
    const auto whole = addText(300, 60, 120, 40);
    {
        auto quiet = document->silencer();
        content->setBackgroundMode(app::model::GraphicsElement::Conent);
        content->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 1, 0));
        whole->setBackgroundMode(app::model::GraphicsElement::Whole);
        whole->setBackgroundColor(pdf::ColorUtility::fromRGB(0, 1, 1));
        whole->setColor(pdf::ColorUtility::fromRGB(1, 0, 0));
        whole->setSize(30);
    }
    settle();
    const QImage image = paintItem(QStringLiteral("paint-backgrounds"));
    // Content mode fills the text's bounds only, whole mode the reserved rectangle.
    EXPECT_EQ(at(image, QPointF(45, 45)), QColor(Qt::white));
    EXPECT_EQ(at(image, QPointF(245, 45)), QColor(0, 255, 255));
    const app::editor::ElementSnapshot& record = item->snapshot().front();
    const QRectF bounds = elementOffsetTransform(record).mapRect(record.content);
    int yellow = 0;
    for (int x = int(bounds.left()) + 1; x < int(bounds.right()); ++x)
        yellow += at(image, QPointF(x, bounds.top() + 1)) == QColor(255, 255, 0);
    EXPECT_GT(yellow, 5);
    // The red text of the second element.
    const app::editor::ElementSnapshot& second = item->snapshot().back();
    const QRectF textBounds = elementOffsetTransform(second).mapRect(second.content);
    int red = 0;
    for (int x = int(textBounds.left()); x <= int(textBounds.right()); ++x)
        for (int y = int(textBounds.top()); y <= int(textBounds.bottom()); ++y)
            red += at(image, QPointF(x, y)) == QColor(255, 0, 0);
    EXPECT_GT(red, 5);
}

} // namespace

// Paints repeat on every hover and scroll: an artwork that cannot be drawn is told once, and
// again only after the input changed.
TEST_F(EditorPaint, AFailingPaintIsToldOnceUntilItsInputChanges)
{
    // The shown error events from `change` on, over `paints` paints. The window may paint the item
    // on its own whenever events are processed, so the capture spans the change and those paints.
    const auto reportsOf = [this](const std::function<void()>& change, int paints) {
        toolbox::error::ScopedEventCapture events;
        change();
        settle();
        for (int i = 0; i < paints; ++i)
            paintItem();
        settle();
        int shown = 0;
        for (const auto& e : events.events())
            shown += (e.flags & toolbox::error::show) ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(reportsOf(
                  [this] {
                      page->setIndex(99);
                      page->releaseCachedPage();
                  },
                  3),
              1)
        << "three paints, one report";
    EXPECT_EQ(reportsOf([] {}, 2), 0) << "still the same failure";
    EXPECT_EQ(reportsOf([this] { item->setCurrentRow(1); }, 2), 1) << "a new row is new input: told once more";
}
