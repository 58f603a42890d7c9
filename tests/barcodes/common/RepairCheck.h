#pragma once

#include <gtest/gtest.h>

#include <string>

namespace barcodestest {

// One row of a generator's validation and repair table.
struct RepairCase
{
    std::string text;
    int result;         // Validate() on the text as given
    std::string fixed;  // fixedMainText(), and the main text after Fix()
};

// Checks a row on a new G: Validate, the repair, Fix storing it, a second Fix changing nothing,
// and the stored data encoding.
template <class G>
void expectRepairs(const RepairCase& c)
{
    SCOPED_TRACE("\"" + c.text + "\"");
    G g;
    g.setMainText(c.text);
    EXPECT_EQ(g.Validate(), c.result);
    EXPECT_EQ(g.fixedMainText(), c.fixed);
    g.Fix();
    EXPECT_EQ(g.mainText(), c.fixed);
    g.Fix();
    EXPECT_EQ(g.mainText(), c.fixed);
    EXPECT_EQ(g.make().error, 0);
    EXPECT_FALSE(g.make().lines.empty());
}

} // namespace barcodestest
