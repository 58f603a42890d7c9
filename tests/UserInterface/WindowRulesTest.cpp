/*
 * Checks two rules as tables of inputs and expected answers: which web addresses may be opened,
 * and when saving must ask for a new name. Both are plain function calls without a window or
 * fixture.
 */
#include "UserInterface/WindowRules.h"

#include <gtest/gtest.h>

TEST(WindowRules, OnlyHttpsAddressesWithAHostAreOpened)
{
    struct Case
    {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/stubcraft/", true},
        {"HTTPS://Example.org", true},
        {"https://user@example.org:8443/a?b#c", true},
        {"https://example.org?x", true},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://:443/", false},
        {"http://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org\\evil", false},
        {" https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(declarative::isOpenableWebAddress(QString::fromUtf8(c.url)), c.opened);
    }
}

TEST(WindowRules, SavingAsksForANewNameUnlessTheProjectHasAFileOfItsOwn)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool needsName;
        bool asks;
    };
    const Case cases[] = {
        {"own project file", "/x/a.stubcraft", false, false},
        {"no name", "", false, true},
        {"sample", ":/demo/Gift Card.stubcraft", false, true},
        {"started from a PDF", "/x/art.pdf", true, true},
        {"PDF name in capitals", "/x/ART.PDF", false, true},
        {"artwork of another extension", "/x/artwork.ai", true, true},
        {"lost by a failed load", "/x/a.stubcraft", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either input can be enough. A set flag asks even for /x/a.stubcraft, while an empty
        // path, a ":/" resource path or a .PDF name asks without it.
        EXPECT_EQ(declarative::projectNeedsNewName(QString::fromUtf8(c.file), c.needsName), c.asks);
    }
}
