/*
 * Opens the About popup through the menu's signal and compares what it shows with the presenter
 * behind it, then checks two packaged pictures pixel by pixel without opening a popup. The
 * application version is process-wide state, so the first test keeps the old value before it sets
 * its own.
 */
#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QQuickItem>

using shelltest::PopupTest;

namespace {

class AboutPopup : public PopupTest
{
};

} // namespace

// The About box shows the application's version, asked when it opens, and the year of the build
// over its own picture, sized to it.
TEST_F(AboutPopup, ShowsThePresentersVersionOverItsPicture)
{
    const QString before = QCoreApplication::applicationVersion();
    const AboutPresenter* about = app().about();
    // Set after the presenter was fetched: one that had kept the version from its construction
    // would still answer with the old text.
    QCoreApplication::setApplicationVersion(QStringLiteral("7.6.5"));
    EXPECT_EQ(about->version(), "7.6.5") << "asked each time";
    menu("menuHelpAbout");
    QObject* popup = waitForPopup(QStringLiteral("aboutPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(window()->menu()->enabled());
    EXPECT_EQ(item("aboutVersion")->property("text").toString(), "Version 7.6.5");
    EXPECT_EQ(app().about()->version(), "7.6.5");
    EXPECT_FALSE(app().about()->betaVersion());
    const QString notice = item("aboutNotice")->property("text").toString();
    // This ties the notice to the presenter's year; the next check ties the whole text to the
    // build constant, so the two years must agree.
    EXPECT_TRUE(notice.endsWith(QString::number(app().about()->year())));
    EXPECT_EQ(notice, QStringLiteral("Copyright \u00A9 %1").arg(STUBCRAFT_BUILD_YEAR)) << "the build's year";
    EXPECT_LE(app().about()->year(), QDate::currentDate().year()) << "not a year to come";

    QQuickItem* picture = item("aboutBackground");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("status").toInt(), 1) << "ready";
    EXPECT_EQ(popup->property("width").toReal(), 560);
    EXPECT_EQ(popup->property("height").toReal(), 440);
    screenshot(QStringLiteral("about-popup"));
    closePopup(QStringLiteral("aboutPopup"));
    EXPECT_TRUE(gone("aboutPopup"));
    QCoreApplication::setApplicationVersion(before);
}

// The software renderer cannot mask a popup's background, so the pictures bring their round
// corners with them: transparent outside, opaque inside.
TEST_F(AboutPopup, PicturesHaveTheirCornersRoundAlready)
{
    for (const char* name : {":/qml/images/about-background.png", ":/qml/images/update-background.png"}) {
        SCOPED_TRACE(name);
        const QImage image(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.hasAlphaChannel());
        // Pixel indices end one below the size: a picture 560 wide has its last column at 559.
        const int w = image.width() - 1;
        const int h = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        // Eight pixels in along the diagonal lies inside a rounding of radius up to about 27, so a
        // larger radius fails here.
        for (const QPoint inside : {QPoint(8, 8), QPoint(w - 8, h - 8), QPoint(w / 2, h / 2)})
            EXPECT_EQ(qAlpha(image.pixel(inside)), 255) << inside.x() << "," << inside.y();
    }
}
