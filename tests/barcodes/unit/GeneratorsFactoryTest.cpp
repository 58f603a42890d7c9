#include "barcodes/GeneratorsFactory.h"

#include "barcodes/IGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace BarcodesLib;

namespace {

// The complete registry in display order. Generators join the library over time; every
// registered one must be listed here under its name and in this order.
const std::vector<std::pair<std::string, std::string>>& expectedRegistry()
{
    static const std::vector<std::pair<std::string, std::string>> registry{
        {"australian-post", "Australian Post"},
        {"aztec-code", "Aztec code"},
        {"bc412", "BC412"},
        {"codabar", "Codabar"},
        {"code-128", "Code-128"},
        {"code-39", "Code-39"},
        {"code-93", "Code-93"},
        {"datamatrix", "Data Matrix"},
        {"databar-expanded", "DataBar Expanded"},
        {"databar-expanded-stacked", "DataBar Expanded Stacked"},
        {"databar-limited", "DataBar Limited"},
        {"databar-omnidirectional", "DataBar Omnidirectional"},
        {"databar-stacked", "DataBar Stacked"},
        {"databar-stacked-omnidirectional", "DataBar Stacked Omnidirectional"},
        {"databar-truncated", "DataBar Truncated"},
        {"ean-13", "EAN-13"},
        {"ean-8", "EAN-8"},
        {"qr-epc-code", "EPC QR Code"},
        {"gs1-datamatrix", "GS1 DataMatrix"},
        {"gs1-128", "GS1-128"},
        {"isbn-13", "ISBN-13"},
        {"itf-14", "ITF-14"},
        {"i25", "Interleaved 2 of 5"},
        {"kix", "KIX Code"},
        {"ndc", "National Drug Code"},
        {"pdf-417", "PDF-417"},
        {"pharmacode", "Pharmacode"},
        {"qr-code", "QR Code"},
        {"qr-vcard-code", "QR Code with vCard"},
        {"royalmail", "Royal Mail (RM4SCC)"},
        {"upc-a", "UPC-A"},
        {"upc-e", "UPC-E"},
        {"onecode", "USPS OneCode"},
        {"planet", "USPS Planet"},
        {"postnet", "USPS Postnet"},
        {"qr-wifi-code", "Wi-Fi QR Code"},
    };
    return registry;
}

} // namespace

TEST(Generator, OrdersNamesBytewise)
{
    const struct { const char* lower; const char* higher; } cases[] = {
        {"Data Matrix", "DataBar Expanded"}, {"EAN-13", "EAN-8"}, {"GS1 DataMatrix", "GS1-128"},
        {"ITF-14", "Interleaved 2 of 5"}, {"UPC-E", "USPS OneCode"}, {"QR Code", "QR Code with vCard"},
        {"", "A"}, {"z", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
        const Generator lower("a", c.lower, nullptr);
        const Generator higher("b", c.higher, nullptr);
        EXPECT_TRUE(lower < higher);
        EXPECT_FALSE(higher < lower);
        EXPECT_FALSE(lower < lower);
    }
    const Generator empty;
    EXPECT_TRUE(empty.id.empty());
    EXPECT_TRUE(empty.name.empty());
    EXPECT_FALSE(static_cast<bool>(empty.creator));
}

TEST(GeneratorsFactory, RegistryFollowsTheCompleteListInDisplayOrder)
{
    const GeneratorsFactory factory;
    const auto& all = factory.all();
    ASSERT_FALSE(all.empty());
    ASSERT_LE(all.size(), expectedRegistry().size());

    std::set<std::string> ids;
    size_t previous = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].id);
        EXPECT_TRUE(ids.insert(all[i].id).second) << "duplicate id";
        const auto& expected = expectedRegistry();
        const auto it = std::find_if(expected.begin(), expected.end(),
                                     [&](const auto& row) { return row.first == all[i].id; });
        ASSERT_NE(it, expected.end()) << "unknown id";
        EXPECT_EQ(all[i].name, it->second);
        const size_t position = static_cast<size_t>(it - expected.begin());
        if (i > 0) {
            EXPECT_GT(position, previous) << "out of display order";
            EXPECT_TRUE(all[i - 1] < all[i]);
        }
        previous = position;
    }
}

TEST(GeneratorsFactory, CreatesANewGeneratorPerCall)
{
    const GeneratorsFactory factory;
    for (const Generator& record : factory.all()) {
        SCOPED_TRACE(record.id);
        const auto first = factory.create(record.id);
        const auto second = factory.create(record.id);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(factory.id2name(record.id), record.name);
    }
}

TEST(GeneratorsFactory, UnknownIdsGiveNothing)
{
    const GeneratorsFactory factory;
    for (const char* id : {"CODE-93", " code-93", "code-93 ", "", "unknown", "code"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(factory.create(id));
        EXPECT_EQ(factory.id2name(id), "");
    }
    EXPECT_EQ(factory.id2name("code-93"), "Code-93");
}

TEST(GeneratorsFactory, GeneratorsOutliveTheFactory)
{
    std::shared_ptr<IGenerator> generator;
    {
        const GeneratorsFactory factory;
        generator = factory.create("code-93");
    }
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->Validate(), ValidationResult::Valid);
}
