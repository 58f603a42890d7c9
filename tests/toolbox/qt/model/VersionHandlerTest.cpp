/*
 * Tests how a map of an older version is brought to the current one. VersionHandler searches its
 * upgraders for a chain from the map's version to the target and runs them in order, each on the
 * result of the one before; VersionUpgrader renames keys by layers of paths. The helper upgraders
 * leave traces in the map, throw, or record their calls, so the tests can tell which ran and in
 * what order.
 */
#include "toolbox/qt/model/VersionHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::VersionUpgrader;
using toolbox::qt::model::VersionUpgraderPtr;

namespace {

constexpr int kCurrent = 20250301;

// Reads "version" like the application's handler: 100 when the map has none.
class Handler : public VersionHandler
{
public:
    // The target version can be set per test, which lets the chain cases use small numbers such as
    // 300.
    explicit Handler(upgraders_list_t upgraders, int current = kCurrent)
        : VersionHandler(std::move(upgraders))
        , current(current)
    {
    }

    int documentVersion(const QVariantMap& map) const override
    {
        return map.value(QStringLiteral("version"), 100).toInt();
    }
    int currentVersion() const override { return current; }

private:
    int current;
};

// Appends its name to the map's "steps" and sets "version" to its target.
class StepUpgrader : public VersionUpgrader
{
public:
    StepUpgrader(int source, int target, QString name = {})
        : VersionUpgrader(source, target)
        , name(std::move(name))
    {
        // Without this, an empty mapper would copy nothing, and root and the steps of earlier
        // upgraders would be lost.
        setPushUnmappedKeys(true);
    }

    void updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path) override
    {
        // The base call comes first because it carries over the old steps and version; the lines
        // below then extend the one and replace the other. After "a;" the second upgrader thus
        // writes "a;b;".
        VersionUpgrader::updateMap(src, dst, path);
        dst.insert(QStringLiteral("steps"), dst.value(QStringLiteral("steps")).toString() + name + ";");
        dst.insert(QStringLiteral("version"), getTargetVersion());
    }

    QString name;
};

// Any use of it ends in an exception, so it serves both as proof that no upgrader ran and as a
// failure in mid-chain.
class ThrowingUpgrader : public VersionUpgrader
{
public:
    using VersionUpgrader::VersionUpgrader;
    void updateMap(const QVariantMap&, QVariantMap&, const QString&) override
    {
        throw std::runtime_error("upgrade failed");
    }
};

std::string noConverter(int from)
{
    return "There is no converter available for the required outdated preset format "
           + std::to_string(from) + ".";
}

} // namespace

// The search prefers an upgrader that covers the whole way, the first in list order. Otherwise it
// walks back from the target, taking the lowest source that is not below the start, until it
// arrives at the start; if it gets stuck, it throws.
TEST(VersionHandler, ChainSearch)
{
    struct Step { int source; int target; const char* name; };
    struct Case {
        const char* name;
        std::vector<Step> upgraders;
        int from;
        int to;
        std::vector<std::string> chain;  // names in order of application
        std::string error;               // expected error text instead of a chain
    };
    // In "lowest source wins", 300 can be reached from 200 or 150; 150 is taken, and 100 to 150
    // then completes the chain as a, low. In "upward step in a cycle", 200 to 300 is found first,
    // but the only way to 200 starts at 300, which is no step down, so the search fails.
    const std::vector<Case> cases = {
        {"direct match", {{100, 20250130, "a"}, {20250130, kCurrent, "b"}}, 20250130, kCurrent, {"b"}, ""},
        {"two steps backwards", {{100, 20250130, "a"}, {20250130, kCurrent, "b"}}, 100, kCurrent, {"a", "b"}, ""},
        {"between the versions", {{100, 20250130, "a"}, {20250130, kCurrent, "b"}}, 20250200, kCurrent, {}, noConverter(20250200)},
        {"newer than current", {{100, 20250130, "a"}, {20250130, kCurrent, "b"}}, 20250302, kCurrent, {}, noConverter(20250302)},
        {"no upgraders", {}, 100, kCurrent, {}, noConverter(100)},
        {"same version, nothing to do", {}, kCurrent, kCurrent, {}, ""},
        {"direct match takes the first in list order", {{100, 300, "first"}, {100, 300, "second"}}, 100, 300, {"first"}, ""},
        {"lowest source wins", {{100, 150, "a"}, {200, 300, "high"}, {150, 300, "low"}, {100, 200, "c"}}, 100, 300, {"a", "low"}, ""},
        {"tie on lowest source: later wins", {{100, 150, "a"}, {150, 300, "early"}, {150, 300, "late"}}, 100, 300, {"a", "late"}, ""},
        // A source below the start can never lead back up to it.
        {"never steps below the start", {{50, 300, "below"}, {200, 300, "b"}, {100, 200, "a"}}, 100, 300, {"a", "b"}, ""},
        {"only a step below the start", {{50, 300, "below"}}, 100, 300, {}, noConverter(100)},
        // Upgraders that do not go down would repeat for ever.
        {"self loop at the target", {{300, 300, "loop"}}, 100, 300, {}, noConverter(100)},
        {"self loop half way", {{200, 300, "b"}, {200, 200, "loop"}}, 100, 300, {}, noConverter(100)},
        {"upward step in a cycle", {{200, 300, "b"}, {300, 200, "up"}}, 100, 300, {}, noConverter(100)},
        {"start above the target", {{100, 300, "a"}, {300, 400, "b"}}, 400, 300, {}, noConverter(400)},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VersionHandler::upgraders_list_t upgraders;
        for (const auto& step : c.upgraders)
            upgraders.push_back(std::make_shared<StepUpgrader>(step.source, step.target, step.name));
        Handler handler(upgraders, c.to);
        // An empty error text marks a case that must succeed, even with an empty chain: equal
        // versions need no upgrader and must not throw.
        if (!c.error.empty()) {
            try {
                handler.getUpgraderChain(c.from, c.to);
                // Records the failure without throwing, so a chain that is wrongly found is
                // reported under the case's name.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), c.error);
            }
            continue;
        }
        std::vector<std::string> names;
        // The downcast holds because this test puts nothing but StepUpgraders into the list.
        for (const auto& upgrader : handler.getUpgraderChain(c.from, c.to))
            names.push_back(static_cast<StepUpgrader&>(*upgrader).name.toStdString());
        EXPECT_EQ(names, c.chain);
    }
}

TEST(VersionHandler, InPlaceUpgradeRunsTheChainInOrder)
{
    Handler handler({std::make_shared<StepUpgrader>(100, 20250130, "a"),
                     std::make_shared<StepUpgrader>(20250130, kCurrent, "b")});
    struct Case { const char* name; QVariantMap map; QString steps; };
    const std::vector<Case> cases = {
        {"no version counts as 100", {{"root", QVariantMap{{"x", 1}}}}, "a;b;"},
        {"middle version runs the second only", {{"version", 20250130}, {"root", 1}}, "b;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // upgradeMap changes its argument, so it gets a copy and the case keeps the original for
        // the comparison of root.
        QVariantMap map = c.map;
        handler.upgradeMap(map);
        EXPECT_EQ(map.value("steps").toString(), c.steps);
        EXPECT_EQ(map.value("version").toInt(), kCurrent);
        // The upgraders map no keys, so root must arrive unchanged after every step of the chain.
        EXPECT_EQ(map.value("root"), c.map.value("root"));
    }
}

TEST(VersionHandler, CurrentVersionIsLeftUntouched)
{
    // The first upgrader would be a direct match if the handler searched for a chain from the
    // current version to itself, and the second is there for a wrongly read version. Both throw,
    // so running either would show.
    Handler handler({std::make_shared<ThrowingUpgrader>(kCurrent, kCurrent),
                     std::make_shared<ThrowingUpgrader>(100, kCurrent)});
    const QVariantMap original{{"version", kCurrent}, {"root", QVariantMap{{"a", 1}}}};
    QVariantMap map = original;
    EXPECT_NO_THROW(handler.upgradeMap(map));
    EXPECT_EQ(map, original);
}

TEST(VersionHandler, FailuresLeaveTheMapAsRead)
{
    struct Case { const char* name; VersionHandler::upgraders_list_t upgraders; std::string error; };
    // In the second case the step from 100 to 200 succeeds before the next one throws, so a
    // half-upgraded map exists at that moment and must not reach the caller.
    const std::vector<Case> cases = {
        {"no chain", {std::make_shared<StepUpgrader>(20250130, kCurrent)}, noConverter(100)},
        {"upgrader throws", {std::make_shared<StepUpgrader>(100, 200), std::make_shared<ThrowingUpgrader>(200, kCurrent)},
         "upgrade failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handler handler(c.upgraders);
        const QVariantMap original{{"root", QVariantMap{{"a", 1}}}};
        QVariantMap map = original;
        try {
            handler.upgradeMap(map);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        // Full equality also rules out leftover steps or version entries from the upgrader that
        // had succeeded.
        EXPECT_EQ(map, original);
    }
}

TEST(VersionHandler, EmptyChainGivesAnEmptyMap)
{
    Handler handler({});
    // This overload returns a new map, filled only by the upgraders. With equal versions none
    // runs, so the input is not passed through; the in-place overload, in contrast, leaves a
    // current map as it is.
    EXPECT_TRUE(handler.upgradeMap(QVariantMap{{"a", 1}}, 5, 5).isEmpty());
}

namespace {

// Records each call and joins merged values with "+".
class RecordingUpgrader : public VersionUpgrader
{
public:
    using VersionUpgrader::VersionUpgrader;

    // Called once for each value copied, but not for a submap that is descended into; there the
    // calls come from the entries inside.
    void convertData(const QString& oldKey, const QVariant& value, const QString& newKey,
                     QVariant& out, const QString& path) override
    {
        calls << path + ":" + oldKey + "->" + newKey;
        // The first value for a key finds an invalid out and is stored with its type; a later one
        // is joined as text, so 1 and 2 under one key become the string "1+2".
        out = out.isValid() ? QVariant(out.toString() + "+" + value.toString()) : value;
    }

    QStringList calls;
};

} // namespace

// Submaps are looked up by the path of their new names: once sub is renamed, its layer is
// "Root.renamed", and deep inside it, renamed to d, uses "Root.renamed.d".
TEST(VersionUpgrader, UpdateMap)
{
    // QVariantMap iterates in ascending key order, which fixes the order of the expected calls:
    // deep is entered before x is copied.
    const QVariantMap source{
        {"a", 1},
        {"b", 2},
        {"sub", QVariantMap{{"x", "X"}, {"y", "Y"}, {"deep", QVariantMap{{"z", 3}}}}},
    };
    struct Case {
        const char* name;
        bool push;
        // The outer key is the path of a layer, the inner map leads from old key to new key.
        VersionUpgrader::layered_mapper_t mapper;
        QVariantMap expected;
        QStringList calls;
    };
    // With push on and no layer for a path, keys keep their names and a submap is copied whole in
    // one call. With push off, a key missing from its layer is dropped, and a mapped submap
    // without a layer comes out empty.
    const std::vector<Case> cases = {
        {"push with empty mapper copies the top level whole", true, {}, source,
         {"Root:a->a", "Root:b->b", "Root:sub->sub"}},
        {"no layer for Root without push writes nothing", false, {{"Root.sub", {{"x", "x"}}}}, {}, {}},
        {"unmapped keys dropped without push", false, {{"Root", {{"b", "beta"}}}}, {{"beta", 2}},
         {"Root:b->beta"}},
        {"submaps follow the path of their new key", false,
         {{"Root", {{"sub", "renamed"}}}, {"Root.renamed", {{"x", "ex"}, {"deep", "d"}}},
          {"Root.renamed.d", {{"z", "zed"}}}},
         {{"renamed", QVariantMap{{"ex", "X"}, {"d", QVariantMap{{"zed", 3}}}}}},
         {"Root.renamed.d:z->zed", "Root.renamed:x->ex"}},
        {"two old keys merge into one", false, {{"Root", {{"a", "ab"}, {"b", "ab"}}}},
         {{"ab", "1+2"}}, {"Root:a->ab", "Root:b->ab"}},
        {"push keeps unmapped keys beside renamed ones", true, {{"Root", {{"a", "alpha"}}}},
         {{"alpha", 1}, {"b", 2}, {"sub", source.value("sub")}},
         {"Root:a->alpha", "Root:b->b", "Root:sub->sub"}},
        {"mapped submap without its own layer and without push is empty", false,
         {{"Root", {{"sub", "sub"}}}}, {{"sub", QVariantMap()}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUpgrader upgrader(1, 2);
        // Dropping unmapped keys is the default; an upgrader that should keep them has to say so.
        EXPECT_FALSE(upgrader.getPushUnmappedKeys());
        upgrader.setPushUnmappedKeys(c.push);
        // The getter returns a reference, so the assignment replaces the upgrader's own mapper.
        upgrader.getLayeredMapper() = c.mapper;
        QVariantMap result;
        // The start path has to match the first part of the layer names, here "Root".
        upgrader.updateMap(source, result, "Root");
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(upgrader.calls, c.calls);
    }
}
