/*
 * Holds the generator registry to three separate tables: the expected rows in display order, the
 * option interfaces per id, and the id, name and type each class states of itself. The tests walk
 * the factory's records, create generators by id and compare their dynamic types and interfaces
 * with those tables. Ids join the first two tables and types join the third, while display order
 * comes from comparing names. A new generator therefore needs an entry in all three, in the right
 * place in the first, and a raised count in the last test.
 */
#include "barcodes/GeneratorsFactory.h"

#include "barcodes/IAddonText.h"
#include "barcodes/IBarHeight.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/generators/AustralianPostGenerator.h"
#include "barcodes/generators/AztecCodeGenerator.h"
#include "barcodes/generators/BC412Generator.h"
#include "barcodes/generators/CodabarGenerator.h"
#include "barcodes/generators/Code128Generator.h"
#include "barcodes/generators/Code39Generator.h"
#include "barcodes/generators/Code93Generator.h"
#include "barcodes/generators/DataMatrixGenerator.h"
#include "barcodes/generators/EAN13Generator.h"
#include "barcodes/generators/EAN8Generator.h"
#include "barcodes/generators/ISBN13Generator.h"
#include "barcodes/generators/ITF14Generator.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"
#include "barcodes/generators/PDF417Generator.h"
#include "barcodes/generators/PharmacodeGenerator.h"
#include "barcodes/generators/QRContentGenerators.h"
#include "barcodes/generators/QRGenerator.h"
#include "barcodes/generators/RM4SCCGenerators.h"
#include "barcodes/generators/UPCAGenerator.h"
#include "barcodes/generators/UPCANDCGenerator.h"
#include "barcodes/generators/UPCEGenerator.h"
#include "barcodes/generators/USPSGenerators.h"
#include "barcodes/gs1/DataBarExpandedGenerators.h"
#include "barcodes/gs1/DataBarGTINGenerators.h"
#include "barcodes/gs1/GS1_128Generator.h"
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

using namespace BarcodesLib;

namespace {

// One expected registry entry; className is compared with the demangled dynamic type, so it must
// carry the namespace.
struct Row
{
    std::string id;
    std::string name;
    std::string className;
};

// The complete registry in display order. Generators join the library over time; every
// registered one must be listed here under its name and class and in this order.
const std::vector<Row>& expectedRegistry()
{
    // Rows are sorted by name, not by id: qr-epc-code stands between ean-8 and gs1-datamatrix
    // because its name starts with EPC. The order is bytewise, so Data Matrix precedes DataBar
    // Expanded, a space (0x20) being less than B (0x42). The vector is static so that the returned
    // reference stays valid and iterators from separate calls belong to the same container.
    static const std::vector<Row> registry{
        {"australian-post", "Australian Post", "BarcodesLib::AustralianPostGenerator"},
        {"aztec-code", "Aztec code", "BarcodesLib::AztecCodeGenerator"},
        {"bc412", "BC412", "BarcodesLib::BC412Generator"},
        {"codabar", "Codabar", "BarcodesLib::CodabarGenerator"},
        {"code-128", "Code-128", "BarcodesLib::Code128Generator"},
        {"code-39", "Code-39", "BarcodesLib::Code39Generator"},
        {"code-93", "Code-93", "BarcodesLib::Code93Generator"},
        {"datamatrix", "Data Matrix", "BarcodesLib::DataMatrixGenerator"},
        {"databar-expanded", "DataBar Expanded", "BarcodesLib::DataBarExpandedGenerator"},
        {"databar-expanded-stacked", "DataBar Expanded Stacked", "BarcodesLib::DataBarExpandedStackedGenerator"},
        {"databar-limited", "DataBar Limited", "BarcodesLib::DataBarLimitedGenerator"},
        {"databar-omnidirectional", "DataBar Omnidirectional", "BarcodesLib::DataBarOmniGenerator"},
        {"databar-stacked", "DataBar Stacked", "BarcodesLib::DataBarStackedGenerator"},
        {"databar-stacked-omnidirectional", "DataBar Stacked Omnidirectional", "BarcodesLib::DataBarOmniStackedGenerator"},
        {"databar-truncated", "DataBar Truncated", "BarcodesLib::DataBarTruncatedGenerator"},
        {"ean-13", "EAN-13", "BarcodesLib::EAN13Generator"},
        {"ean-8", "EAN-8", "BarcodesLib::EAN8Generator"},
        {"qr-epc-code", "EPC QR Code", "BarcodesLib::QREPCGenerator"},
        {"gs1-datamatrix", "GS1 DataMatrix", "BarcodesLib::GS1_DataMatrixGenerator"},
        {"gs1-128", "GS1-128", "BarcodesLib::GS1_128Generator"},
        {"isbn-13", "ISBN-13", "BarcodesLib::ISBN13Generator"},
        {"itf-14", "ITF-14", "BarcodesLib::ITF14Generator"},
        {"i25", "Interleaved 2 of 5", "BarcodesLib::Interleaved2Of5Generator"},
        {"kix", "KIX Code", "BarcodesLib::RM4SCCKlantIndexGenerator"},
        {"ndc", "National Drug Code", "BarcodesLib::UPCANDCGenerator"},
        {"pdf-417", "PDF-417", "BarcodesLib::PDF417Generator"},
        {"pharmacode", "Pharmacode", "BarcodesLib::PharmacodeGenerator"},
        {"qr-code", "QR Code", "BarcodesLib::QRGenerator"},
        {"qr-vcard-code", "QR Code with vCard", "BarcodesLib::QRVCardGenerator"},
        {"royalmail", "Royal Mail (RM4SCC)", "BarcodesLib::RM4SCCRoyalMailGenerator"},
        {"upc-a", "UPC-A", "BarcodesLib::UPCAGenerator"},
        {"upc-e", "UPC-E", "BarcodesLib::UPCEGenerator"},
        {"onecode", "USPS OneCode", "BarcodesLib::USPSOneCodeGenerator"},
        {"planet", "USPS Planet", "BarcodesLib::USPSPlanetGenerator"},
        {"postnet", "USPS Postnet", "BarcodesLib::USPSPostnetGenerator"},
        {"qr-wifi-code", "Wi-Fi QR Code", "BarcodesLib::QRWiFiGenerator"},
    };
    return registry;
}

// The options each generator offers: add-on text only on EAN-13 and UPC-A, a bar height on every
// linear symbol but DataBar Stacked, no human-readable text on the 2D and postal symbols, no Fix
// on the 2D symbols that take any bytes.
struct Capabilities
{
    // A true means the cast to the matching interface must succeed, a false that it must give
    // null. The initialisers below are positional, so reordering these members silently changes
    // what the tables say.
    bool addonText, barHeight, humanReadableText, fix, twoDimensional;
};

const std::map<std::string, Capabilities>& expectedCapabilities()
{
    // Three shared profiles cover most ids and the rest are spelled out: databar-stacked is linear
    // without the bar height, ean-13 and upc-a are linear plus the add-on text, and gs1-datamatrix
    // is the matrix profile plus Fix.
    static const Capabilities linear{false, true, true, true, false};
    static const Capabilities postal{false, true, false, true, false};
    static const Capabilities matrix{false, false, false, false, true};
    static const std::map<std::string, Capabilities> capabilities{
        {"australian-post", postal},
        {"aztec-code", matrix},
        {"bc412", linear},
        {"codabar", linear},
        {"code-128", linear},
        {"code-39", linear},
        {"code-93", linear},
        {"datamatrix", matrix},
        {"databar-expanded", linear},
        {"databar-expanded-stacked", linear},
        {"databar-limited", linear},
        {"databar-omnidirectional", linear},
        {"databar-stacked", {false, false, true, true, false}},
        {"databar-stacked-omnidirectional", linear},
        {"databar-truncated", linear},
        {"ean-13", {true, true, true, true, false}},
        {"ean-8", linear},
        {"qr-epc-code", matrix},
        {"gs1-datamatrix", {false, false, false, true, true}},
        {"gs1-128", linear},
        {"isbn-13", linear},
        {"itf-14", linear},
        {"i25", linear},
        {"kix", postal},
        {"ndc", linear},
        {"pdf-417", matrix},
        {"pharmacode", linear},
        {"qr-code", matrix},
        {"qr-vcard-code", matrix},
        {"royalmail", postal},
        {"upc-a", {true, true, true, true, false}},
        {"upc-e", linear},
        {"onecode", postal},
        {"planet", postal},
        {"postnet", postal},
        {"qr-wifi-code", matrix},
    };
    return capabilities;
}

// What a generator class says of itself: its static id and name, and its type.
struct ClassRecord
{
    std::string id;
    std::string name;
    // std::type_info cannot be copied, so the type is held as a std::type_index, which can be
    // stored in a vector and compared with ==.
    std::type_index type;
};

// Reads the statics without making an object. typeid(T) names the type known at compile time, to
// be matched later against the dynamic type of what the factory creates.
template <class T>
ClassRecord classRecord()
{
    return {T::uniqueId(), T::uniqueName(), typeid(T)};
}

// Every generator class of the library, in registration order.
std::vector<ClassRecord> generatorClasses()
{
    // This order differs from the display order, so records must be looked up by type, never by
    // index. A class left out here makes the size comparison in ListsEveryGeneratorOfTheLibrary
    // fail.
    return {
        classRecord<EAN8Generator>(), classRecord<EAN13Generator>(), classRecord<ISBN13Generator>(),
        classRecord<UPCAGenerator>(), classRecord<UPCANDCGenerator>(), classRecord<UPCEGenerator>(),
        classRecord<Code39Generator>(), classRecord<Code93Generator>(), classRecord<Code128Generator>(),
        classRecord<GS1_128Generator>(), classRecord<GS1_DataMatrixGenerator>(), classRecord<AztecCodeGenerator>(),
        classRecord<QRGenerator>(), classRecord<QRVCardGenerator>(), classRecord<QRWiFiGenerator>(),
        classRecord<QREPCGenerator>(), classRecord<DataMatrixGenerator>(), classRecord<PDF417Generator>(),
        classRecord<PharmacodeGenerator>(), classRecord<ITF14Generator>(), classRecord<CodabarGenerator>(),
        classRecord<Interleaved2Of5Generator>(), classRecord<DataBarOmniGenerator>(),
        classRecord<DataBarOmniStackedGenerator>(), classRecord<DataBarTruncatedGenerator>(),
        classRecord<DataBarStackedGenerator>(), classRecord<DataBarLimitedGenerator>(),
        classRecord<DataBarExpandedGenerator>(), classRecord<DataBarExpandedStackedGenerator>(),
        classRecord<USPSPostnetGenerator>(), classRecord<USPSPlanetGenerator>(), classRecord<USPSOneCodeGenerator>(),
        classRecord<RM4SCCRoyalMailGenerator>(), classRecord<RM4SCCKlantIndexGenerator>(),
        classRecord<AustralianPostGenerator>(), classRecord<BC412Generator>(),
    };
}

// The dynamic class of a generator, as written in code ("BarcodesLib::Code93Generator").
std::string className(const IGenerator& generator)
{
    // typeid on a reference to a polymorphic object gives its dynamic type, so a generator held as
    // IGenerator still reports its own class.
    const char* mangled = typeid(generator).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc that the caller owns, hence std::free as the
    // deleter instead of the default delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

} // namespace

TEST(Generator, OrdersNamesBytewise)
{
    // Pairs where bytewise order is easily mistaken: EAN-13 comes before EAN-8 because 1 is less
    // than 8, ITF-14 before Interleaved because capitals precede small letters, and a prefix
    // before the longer name. The last pair needs bytes compared as unsigned: 0xC3 is 195, above z
    // at 122, but would be -61 as a signed char.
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
        // An element must not be less than itself, or the operator would not be the strict weak
        // ordering that std::sort requires.
        EXPECT_FALSE(lower < lower);
    }
    const Generator empty;
    EXPECT_TRUE(empty.id.empty());
    EXPECT_TRUE(empty.name.empty());
    EXPECT_FALSE(static_cast<bool>(empty.creator));
}

// Checks order without requiring completeness: a registry with fewer entries passes as long as its
// ids appear in the expected sequence. ListsEveryGeneratorOfTheLibrary adds the demand for the
// full set.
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
                                     [&](const auto& row) { return row.id == all[i].id; });
        ASSERT_NE(it, expected.end()) << "unknown id";
        EXPECT_EQ(all[i].name, it->name);
        const size_t position = static_cast<size_t>(it - expected.begin());
        // The first entry has no predecessor. After it the position must rise strictly: ean-13 is
        // row 15 and ean-8 row 16 counting from 0, so swapping them gives 15 after 16 and fails.
        // The operator< check also rules out equal names side by side.
        if (i > 0) {
            EXPECT_GT(position, previous) << "out of display order";
            EXPECT_TRUE(all[i - 1] < all[i]);
        }
        previous = position;
    }
}

TEST(GeneratorsFactory, CreatesANewGeneratorOfTheNamedClassPerCall)
{
    const GeneratorsFactory factory;
    for (const Generator& record : factory.all()) {
        SCOPED_TRACE(record.id);
        const auto first = factory.create(record.id);
        const auto second = factory.create(record.id);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        // Both generators are still alive here, so different addresses prove different objects;
        // had the first been released, its address could have been reused.
        EXPECT_NE(first.get(), second.get());
        const auto& expected = expectedRegistry();
        const auto row = std::find_if(expected.begin(), expected.end(),
                                      [&](const Row& r) { return r.id == record.id; });
        ASSERT_NE(row, expected.end());
        EXPECT_EQ(className(*first), row->className);
        EXPECT_EQ(factory.id2name(record.id), record.name);
    }
}

TEST(GeneratorsFactory, UnknownIdsGiveNothing)
{
    const GeneratorsFactory factory;
    // Near misses show that the lookup is exact: a change of case, surrounding spaces and a mere
    // prefix such as code do not match, and the empty id is unknown too.
    for (const char* id : {"CODE-93", " code-93", "code-93 ", "", "unknown", "code"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(factory.create(id));
        EXPECT_EQ(factory.id2name(id), "");
    }
    // A known id still resolves, so the empty names above do not come from a lookup that fails for
    // everything.
    EXPECT_EQ(factory.id2name("code-93"), "Code-93");
}

TEST(GeneratorsFactory, GeneratorsOutliveTheFactory)
{
    std::shared_ptr<IGenerator> generator;
    {
        // The factory dies at the closing brace, so the generator must not depend on it:
        // Validate() runs after that.
        const GeneratorsFactory factory;
        generator = factory.create("code-93");
    }
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->Validate(), ValidationResult::Valid);
}

TEST(GeneratorsFactory, GeneratorsOfferTheirOptions)
{
    // Equal sizes catch an entry added to only one of the two tables, even if the factory does not
    // register that id.
    EXPECT_EQ(expectedCapabilities().size(), expectedRegistry().size());
    const GeneratorsFactory factory;
    for (const Generator& record : factory.all()) {
        SCOPED_TRACE(record.id);
        // A const map has no operator[], and a missing id has to fail the test instead of reading
        // as a row of false values.
        const auto it = expectedCapabilities().find(record.id);
        ASSERT_NE(it, expectedCapabilities().end());
        const Capabilities& expected = it->second;
        const auto g = factory.create(record.id);
        ASSERT_TRUE(g);
        EXPECT_EQ(dynamic_cast<IAddonText*>(g.get()) != nullptr, expected.addonText);
        EXPECT_EQ(dynamic_cast<IBarHeight*>(g.get()) != nullptr, expected.barHeight);
        EXPECT_EQ(dynamic_cast<IHumanReadableText*>(g.get()) != nullptr, expected.humanReadableText);
        EXPECT_EQ(dynamic_cast<IFix*>(g.get()) != nullptr, expected.fix);
        EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()) != nullptr, expected.twoDimensional);
    }
}

// The factory holds all 36 generators, row for row in display order; each id creates its own
// class, whose static id and name are the row's.
TEST(GeneratorsFactory, ListsEveryGeneratorOfTheLibrary)
{
    const GeneratorsFactory factory;
    const auto& all = factory.all();
    const auto& expected = expectedRegistry();
    // The literal count guards against the factory and the expected table losing the same row
    // together.
    ASSERT_EQ(all.size(), 36u);
    ASSERT_EQ(all.size(), expected.size());
    EXPECT_EQ(all.front().name, "Australian Post");
    EXPECT_EQ(all.back().name, "Wi-Fi QR Code");
    const std::vector<ClassRecord> classes = generatorClasses();
    ASSERT_EQ(classes.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(all[i].id, expected[i].id);
        EXPECT_EQ(all[i].name, expected[i].name);
        EXPECT_EQ(factory.id2name(expected[i].id), expected[i].name);
        const auto g = factory.create(expected[i].id);
        ASSERT_TRUE(g);
        EXPECT_EQ(className(*g), expected[i].className);
        // Joins the created object to its class record by type, then checks that the id and name
        // the class states agree with the expected row. The class name comparison above cannot
        // show a mismatch between those statics and the registered texts.
        const auto record = std::find_if(classes.begin(), classes.end(),
                                         [&](const ClassRecord& c) { return c.type == std::type_index(typeid(*g)); });
        ASSERT_NE(record, classes.end());
        EXPECT_EQ(record->id, expected[i].id);
        EXPECT_EQ(record->name, expected[i].name);
    }
}
