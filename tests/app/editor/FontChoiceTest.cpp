#include "app/editor/FontChoice.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using app::editor::newTextFont;
using app::editor::styleInFamily;

// The families are Debian's DejaVu and Liberation fonts, which the build installs.
TEST(FontChoice, AFamilyLackingTheStyleGivesItsUprightNormalWeightStyle)
{
    const struct
    {
        const char* family;
        const char* wanted;
        const char* style;
    } cases[] = {
        // "Oblique" and "Condensed" come first in the database; neither is the family's regular face.
        {"DejaVu Sans", "Regular", "Book"},
        {"DejaVu Sans", "Bold", "Bold"},
        {"DejaVu Sans", "", "Book"},
        {"DejaVu Sans Mono", "Italic", "Book"},
        {"DejaVu Serif", "Regular", "Book"},
        // "Bold Italic" comes first.
        {"Liberation Mono", "ExtraLight", "Regular"},
        {"Liberation Mono", "Italic", "Italic"},
        // A family the system lacks has no styles.
        {"Zz Made Up Family", "Regular", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " / " + c.wanted);
        EXPECT_EQ(styleInFamily(QString::fromLatin1(c.family), QString::fromLatin1(c.wanted)),
                  QString::fromLatin1(c.style));
    }
}

TEST(FontChoice, ANewTextTakesCourierNewWhereInstalledElseItsMetricTwin)
{
    const app::editor::TextFont font = newTextFont();
    const QFontDatabase database;
    EXPECT_EQ(font.family, database.hasFamily("Courier New") ? QStringLiteral("Courier New")
                                                              : QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(database.hasFamily(font.family)) << "born without a substitution";
    EXPECT_EQ(font.style, QStringLiteral("Regular"));
    EXPECT_TRUE(database.styles(font.family).contains(font.style));
}
