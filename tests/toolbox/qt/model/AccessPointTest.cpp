/*
 * Checks how a textual key path is parsed, walked from a model down to an attribute, and built
 * again from a model upwards. KeyPathPart turns the text into parts; the walk follows them through
 * submodels and list items and records a step of model and key for each place it reaches. An
 * access_point is such a pair, through which a value, its bounds and its type are read. A path
 * that leads nowhere gives false or an exception depending on the function called, while a wrong
 * name or a negative index throws even from the validity check.
 */
#include "toolbox/qt/model/AccessPoint.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/KeyPathPart.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

TEST(KeyPathPart, Parse)
{
    // An index of -1 stands for [*]. Empty brackets and text that is no number give 0, and so does
    // a part without brackets, which is why indexed has to be checked before index is used. The
    // name ends at the opening bracket or filter, so "items]]3[" keeps its stray closing brackets,
    // and of "items[1][2]" the first index counts. Blanks and empty entries in the filter are
    // dropped.
    struct Case {
        const char* text;
        QString name;
        bool indexed;
        int index;
        QStringList filter;
    } cases[] = {
        {"position", "position", false, 0, {}},
        {"*", "*", false, 0, {}},
        {"items[2]", "items", true, 2, {}},
        {"items[*]", "items", true, -1, {}},
        {"items[]", "items", true, 0, {}},
        {"items[x]", "items", true, 0, {}},
        {"items]]3[", "items]]3", true, 0, {}},
        {" items <a::B , c::D,> [*]", "items", true, -1, {"a::B", "c::D"}},
        {"items<a::B>[0]", "items", true, 0, {"a::B"}},
        {"items[1][2]", "items", true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyPathPart part = KeyPathPart::parse(c.text);
        EXPECT_EQ(part.name, c.name);
        EXPECT_EQ(part.indexed, c.indexed);
        EXPECT_EQ(part.index, c.index);
        EXPECT_EQ(part.classFilter, c.filter);
    }
    // A written -1 is refused, so it can not be mistaken for the -1 that stands for [*].
    EXPECT_THROW(KeyPathPart::parse("items[-1]"), toolbox::error::exception);
    EXPECT_EQ(KeyPathPart::split("..a..b."), (QStringList{"a", "b"}));
}

namespace {

// Puts two leaves into the list, so that an index and [*] give different results. The shared
// pointers are kept to recognise the items by address.
struct WalkFixture : TreeFixture
{
    WalkFixture()
    {
        first = document->construct("testmodels::Leaf");
        second = document->construct("testmodels::Leaf");
        leaves->append(first);
        leaves->append(second);
    }
    // Writes the steps as "model:key" words, so that a whole walk compares as one string. A model
    // that is none of the fixture's shows up as "?".
    QString describe(const access_point::steps_t& steps) const
    {
        QStringList out;
        for (const auto& step : steps) {
            QString who = step.first == tree.get() ? "tree"
                : step.first == branch             ? "branch"
                : step.first == leaf               ? "leaf"
                : step.first == leaves             ? "leaves"
                : step.first == first.get()        ? "first"
                : step.first == second.get()       ? "second"
                                                   : "?";
            out << who + ":" + step.second;
        }
        return out.join(" ");
    }
    std::shared_ptr<DataStore> first, second;
};

} // namespace

TEST(KeyPathWalk, Table)
{
    // The steps are also expected for paths that do not resolve: they show how far the walk came.
    // "size.more" stops after tree:size, because size holds no model to go on from. With [*] the
    // walk branches out and the class filter picks the items, so a filter for OtherLeaf leaves
    // none; with a plain index the filter has no effect. An index past the end matters just when a
    // part follows: "items[2].name" fails, but "items[5]" resolves, since its last part is
    // recorded without fetching the item.
    struct Case {
        const char* path;
        bool resolves;
        const char* steps;
    } cases[] = {
        {"", true, "tree:"},
        {"...", true, "tree:"},
        {"size", true, "tree:size"},
        {"branch.child.count", true, "tree:branch branch:child leaf:count"},
        {"branch..child.count.", true, "tree:branch branch:child leaf:count"},
        {"branch.*", true, "tree:branch branch:*"},
        {"branch.leaves.items[*].name", true, "tree:branch branch:leaves leaves:items first:name second:name"},
        {"branch.leaves.items[1].name", true, "tree:branch branch:leaves leaves:items second:name"},
        {"branch.leaves.items<testmodels::Leaf>[*].count", true,
         "tree:branch branch:leaves leaves:items first:count second:count"},
        {"branch.leaves.items<testmodels::OtherLeaf>[*].count", false, "tree:branch branch:leaves leaves:items"},
        {"branch.leaves.items<testmodels::OtherLeaf>[1].count", true,
         "tree:branch branch:leaves leaves:items second:count"},
        {"branch.leaves.items[2].name", false, "tree:branch branch:leaves leaves:items"},
        {"branch.leaves.items[5]", true, "tree:branch branch:leaves leaves:items"},
        {"size.more", false, "tree:size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WalkFixture f;
        access_point::steps_t steps;
        EXPECT_EQ(access_point::traceWholeOrPartialPath(f.tree.get(), c.path, steps), c.resolves);
        EXPECT_EQ(f.describe(steps), c.steps);
        EXPECT_EQ(access_point::keyPathIsValid(f.tree.get(), c.path), c.resolves);
        if (c.resolves) {
            // Of several matches the last one is returned: for "items[*].name" that is the name of
            // the second leaf.
            const access_point last = access_point::keyPathValue(f.tree.get(), c.path);
            EXPECT_EQ(last.model, steps.last().first);
            EXPECT_EQ(last.key, steps.last().second);
        } else {
            try {
                access_point::traceWholePath(f.tree.get(), c.path);
                ADD_FAILURE() << "no exception";
            } catch (const toolbox::error::exception& e) {
                EXPECT_STREQ(e.what(), "Given key path does not exists.");
            }
        }
    }
}

TEST(KeyPathWalk, Errors)
{
    // These throw where an unresolved path would give false. The star is accepted as the last
    // part, but followed by another part it is looked up like an ordinary property name.
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"nope", "Wrong property name: nope"},
        {"branch.*.count", "Wrong property name: *"},
        {"branch.leaves.nope[0].x", "Wrong property name: nope"},
        {"branch.leaves.items[-1].name", "Negative index in key path part: items[-1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WalkFixture f;
        try {
            access_point::keyPathIsValid(f.tree.get(), c.path);
            ADD_FAILURE() << "no exception";
        } catch (const toolbox::error::exception& e) {
            EXPECT_FALSE(e.fatal);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    WalkFixture f;
    // An empty list selects nothing while parts remain.
    f.leaves->erase(0, 2);
    EXPECT_FALSE(access_point::keyPathIsValid(f.tree.get(), "branch.leaves.items[*].name"));
    // A submodel attribute that holds nothing ends the walk.
    f.branch->set_dataProperty("child", QVariant());
    EXPECT_FALSE(access_point::keyPathIsValid(f.tree.get(), "branch.child.count"));
}

TEST(KeyPathTrace, FromTopmostModel)
{
    WalkFixture f;
    struct Case {
        const char* name;
        DataStore* model;
        const char* key;
        const char* path;
    } cases[] = {
        {"root, no key", f.tree.get(), "", ""},
        {"root", f.tree.get(), "size", "size"},
        {"submodel", f.leaf, "count", "branch.child.count"},
        {"list item", f.second.get(), "name", "branch.leaves.items[1].name"},
        {"list itself", f.leaves, "", "branch.leaves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The climb goes from the model to its topmost parent and puts the names together on the
        // way. The second leaf is at position 1 of the list, hence "items[1]".
        const access_point traced = access_point::traceKeyPath(c.model, c.key);
        EXPECT_EQ(traced.model, f.tree.get());
        EXPECT_EQ(traced.key, c.path);
        const access_point back = access_point::keyPathValue(f.tree.get(), traced.key);
        // Without a key the way back ends one step higher: "branch.leaves" resolves to the key
        // leaves on the branch, not to the list with an empty key.
        if (*c.key) {
            EXPECT_EQ(back.model, c.model);
            EXPECT_EQ(back.key, c.key);
        }
    }
}

TEST(AccessPoint, ValueBoundsAndTypes)
{
    WalkFixture f;
    // An empty key means the model itself, which can be read but not replaced through the access
    // point.
    const access_point self{f.tree.get(), ""};
    EXPECT_EQ(self.value().value<DataStore*>(), f.tree.get());
    EXPECT_EQ(self.metaTypeId(), dataStorePtrTypeId());
    EXPECT_THROW(self.setValue(1), toolbox::error::exception);

    const access_point count{f.leaf, "count"};
    EXPECT_EQ(count.value(), 5);
    EXPECT_EQ(count.minBound(), 0);
    EXPECT_EQ(count.maxBound(), 10);
    EXPECT_EQ(count.metaTypeId(), QMetaType::Int);
    count.setValue(7);
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 7);

    // A key may carry an index, which reads one list item. Such an entry has no bounds, can not be
    // assigned, and throws outside the list's range.
    const access_point entry{f.leaves, "items[1]"};
    EXPECT_EQ(modelFromVariant(entry.value()), f.second);
    EXPECT_FALSE(entry.minBound().isValid());
    EXPECT_EQ(entry.metaTypeId(), dataStorePtrTypeId());
    EXPECT_THROW((access_point{f.leaves, "items[2]"}.value()), toolbox::error::exception);
    EXPECT_THROW((access_point{f.leaves, "items[-2]"}.value()), toolbox::error::exception);
    EXPECT_THROW(entry.setValue(1), toolbox::error::exception);
}
