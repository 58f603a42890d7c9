/*
 * Builds upgraders and a nested map from one input, then asks the handler for a chain from the
 * map's version to the current one. A refusal ends the run normally if its text matches exactly. A
 * chain that is found is walked link by link, and the map is then upgraded through both overloads
 * of upgradeMap. Those last calls are outside the try block, so an exception there counts as a
 * finding.
 */
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/VersionUpgrader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

// Upgrader lists, stored versions and layered key mappings from the input. The chain search
// ends, and either fails with its one message or gives upgraders that lead step by step from the
// stored version to the current one; upgrading a map through it never touches the map given.

namespace {

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::VersionUpgrader;

class Handler : public VersionHandler
{
public:
    Handler(upgraders_list_t upgraders, int current)
        : VersionHandler(std::move(upgraders))
        , current(current)
    {
    }
    int documentVersion(const QVariantMap& map) const override
    {
        // A missing version, or one that does not convert to a number, reads as 0.
        return map.value(QStringLiteral("version")).toInt();
    }
    int currentVersion() const override { return current; }

private:
    int current;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "VersionHandlerFuzzer: %s\n", what);
    __builtin_trap();
}

int version(FuzzedDataProvider& input)
{
    // Mostly small numbers, so that chains form; now and then the extremes.
    if (input.ConsumeBool())
        return input.ConsumeIntegralInRange<int>(0, 12);
    return input.ConsumeIntegral<int>();
}

QString key(FuzzedDataProvider& input)
{
    static const char* const keys[] = {"root", "a", "b", "c", "version", "type"};
    // The upper bound is the last index of the array and must change with it. So few names make
    // mappings often hit keys that the map really has.
    return QString::fromLatin1(keys[input.ConsumeIntegralInRange<int>(0, 5)]);
}

QVariant value(FuzzedDataProvider& input, int depth)
{
    // Maps can start at depths 0 to 3 only, so at depth 4 the value is always an integer and the
    // recursion ends.
    if (depth < 4 && input.ConsumeBool()) {
        QVariantMap map;
        const int size = input.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < size; ++i)
            map.insert(key(input), value(input, depth + 1));
        return map;
    }
    return input.ConsumeIntegral<int>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    VersionHandler::upgraders_list_t upgraders;
    const int count = input.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < count; ++i) {
        auto upgrader = std::make_shared<VersionUpgrader>(version(input), version(input));
        upgrader->setPushUnmappedKeys(input.ConsumeBool());
        const int layers = input.ConsumeIntegralInRange<int>(0, 3);
        for (int l = 0; l < layers; ++l) {
            const QString path = input.ConsumeBool() ? QStringLiteral("Root")
                                                     : QStringLiteral("Root.") + key(input);
            upgrader->getLayeredMapper()[path][key(input)] = key(input);
        }
        upgraders.push_back(upgrader);
    }
    const int current = version(input);
    Handler handler(upgraders, current);

    // If the value drawn is an integer, toMap gives an empty map. The version goes in afterwards
    // and replaces any random entry under that key.
    QVariantMap map = value(input, 0).toMap();
    map.insert(QStringLiteral("version"), version(input));
    const int from = handler.documentVersion(map);

    VersionHandler::upgraders_list_t chain;
    try {
        chain = handler.getUpgraderChain(from, current);
    } catch (const std::runtime_error& error) {
        const std::string expected =
            "There is no converter available for the required outdated preset format "
            + std::to_string(from) + ".";
        if (error.what() != expected)
            fail("the chain search failed with another message");
        return 0;
    }
    // Different versions need at least one step, while equal versions may give no step or exactly
    // one. From 5 to 5, a chain of one step passes here and a chain of two fails; from 3 to 5, an
    // empty chain fails.
    if (chain.empty() != (from == current) && !(from == current && chain.size() == 1))
        fail("an empty chain between different versions");
    int at = from;
    for (const auto& step : chain) {
        // For a chain 2 to 4 to 7 starting at 2, the expected source is 2, then 4, and the walk
        // ends at 7.
        if (!step || step->getSourceVersion() != at)
            fail("a chain step does not start where the previous ended");
        at = step->getTargetVersion();
    }
    if (!chain.empty() && at != current)
        fail("the chain does not end at the current version");

    // The handler gets this copy, and map stays behind as the reference to compare with.
    const QVariantMap before = map;
    handler.upgradeMap(before, from, current);
    if (map != before)
        fail("upgrading changed the map given");
    handler.upgradeMap(map);
    return 0;
}
