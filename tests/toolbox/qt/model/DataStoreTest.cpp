/*
 * Checks the attribute system of DataStore on a small tree: a root, a branch, and below it a leaf
 * and a list of leaves. A written value is converted, clamped and compared with the stored one;
 * just a real change goes onto the undo stack and is then signalled, from the changed model up to
 * the document. Submodels are attributes too, so writing them also moves parent links. The
 * remaining tests cover reset, the map form used for storing, lifetime, grouped undo and the
 * equality of model pointers. Most tests build their own fixture, since stack counts and defaults
 * are compared as absolute values.
 */
#include "toolbox/qt/model/DataStore.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/Properties.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;
using toolbox::paper::universal_t;

namespace {

// Makes a length variant from text such as "10_mm"; the text "null" gives an empty length.
QVariant length(const char* text)
{
    return QVariant::fromValue(universal_t::fromString(QString::fromLatin1(text)));
}

} // namespace

TEST(DataStoreClamp, RulesInOrder)
{
    TreeFixture f;
    // Bounds act just when both are given, and strings and bools ignore them. A null int is
    // replaced by the default, but a null string is kept. Lengths compare across units and the
    // result is the bound itself in its own unit: 12 pt is about 4.2 mm, so 1 mm becomes 12 pt,
    // and 30 mm is more than 25.4 mm, so it becomes 1 in.
    struct Case {
        const char* name;
        QVariant value, defaultValue, min, max, expected;
    } cases[] = {
        {"inside", 7, 5, 0, 10, 7},
        {"above max", 12, 5, 0, 10, 10},
        {"below min", -3, 5, 0, 10, 0},
        {"only max acts not", 12, 5, QVariant(), 10, 12},
        {"only min acts not", -3, 5, 0, QVariant(), -3},
        {"null int gives default", QVariant(QVariant::Int), 5, 0, 10, 5},
        {"null string stays", QVariant(QString()), QString("x"), QVariant(), QVariant(), QVariant(QString())},
        {"string never bounded", QString("zzz"), QString("a"), QString("b"), QString("c"), QString("zzz")},
        {"bool never bounded", true, false, false, false, true},
        {"double above", 2.5, 1.5, 0.0, 2.0, 2.0},
        {"length mm below pt min", length("1_mm"), length("10_mm"), length("12_pt"), length("1_in"), length("12_pt")},
        {"length above inch max", length("30_mm"), length("10_mm"), length("12_pt"), length("1_in"), length("1_in")},
        {"length inside", length("20_mm"), length("10_mm"), length("12_pt"), length("1_in"), length("20_mm")},
        {"empty length passes", length("null"), length("10_mm"), length("12_pt"), length("1_in"), length("null")},
        {"empty bound limits nothing", length("30_mm"), length("10_mm"), length("null"), length("null"), length("30_mm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant result = f.leaf->clamp(c.value, c.defaultValue, c.min, c.max);
        // Type and nullness are compared separately, because equality of variants can convert
        // between types and treats a null string like an empty one.
        EXPECT_EQ(result.userType(), c.expected.userType());
        EXPECT_EQ(result, c.expected) << result.toString().toStdString();
        EXPECT_EQ(result.isNull(), c.expected.isNull());
    }
}

TEST(DataStoreAssign, ConvertsClampsAndDetectsChange)
{
    // The leaf starts with count 5 in the range 0 to 10, and a length of 10 mm. A value of a wrong
    // type leaves the stored one alone and is reported as an event, not thrown. The change is
    // judged after conversion and clamping: a null int becomes the default 5, which is already
    // stored, and 1 cm equals 10 mm, so neither counts as a change.
    struct Case {
        const char* name;
        const char* attribute;
        QVariant given;
        QVariant stored;
        bool changed;
        bool wrongTypeEvent;
    } cases[] = {
        {"same value", "count", 5, 5, false, false},
        {"clamped to max", "count", 12, 10, true, false},
        {"only max given: not clamped", "onlyMax", 12, 12, true, false},
        {"numeric string converts", "count", QString("7"), 7, true, false},
        {"text that is no number", "count", QString("abc"), 5, false, true},
        {"invalid variant", "count", QVariant(), 5, false, true},
        {"null int is default", "count", QVariant(QVariant::Int), 5, false, false},
        {"double to int", "count", 3.0, 3, true, false},
        {"int to string", "name", 42, QString("42"), true, false},
        {"other user type rejected", "count", length("3_mm"), 5, false, true},
        {"int for a length rejected", "length", 3, length("10_mm"), false, true},
        {"length in other unit equal", "length", length("1_cm"), length("10_mm"), false, false},
        {"string for length converts", "length", QString("20_mm"), length("20_mm"), true, false},
        {"empty bytes on empty", "bytes", QByteArray(), QByteArray(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        testmodels::SignalCount changed(f.leaf, &DataStore::dataPropertyChanged);
        toolbox::error::ScopedEventCapture capture;
        f.leaf->set_dataProperty(c.attribute, c.given);
        const QVariant stored = f.leaf->get_dataProperty(c.attribute);
        EXPECT_EQ(stored.userType(), c.stored.userType());
        EXPECT_EQ(stored, c.stored) << stored.toString().toStdString();
        // Signal and undo command go together: a change gives one of each, anything else gives
        // neither.
        EXPECT_EQ(changed.count(), c.changed ? 1 : 0);
        EXPECT_EQ(f.stack->count(), c.changed ? 1 : 0);
        const auto& events = capture.events();
        // Has to stop the test on a mismatch, since the first event is read next.
        ASSERT_EQ(events.size(), c.wrongTypeEvent ? 1u : 0u);
        if (c.wrongTypeEvent) {
            EXPECT_EQ(events[0].flags, 9);
            // Searching backwards from position 0 tests for a prefix; the value that follows in
            // the message is not compared.
            EXPECT_EQ(events[0].text.rfind("Provided QVariant is of the wrong type: " + std::string(c.attribute) + " = ", 0), 0u)
                << events[0].text;
            // The location holds the full signature of assignProperty, so a change to its
            // parameters has to be repeated here.
            EXPECT_EQ(events[0].location.function,
                      "virtual bool toolbox::qt::model::DataStore::assignProperty(const QString &, "
                      "sDataPropertyInfo &, const QVariant &)");
        }
    }
}

TEST(DataStoreAssign, SubmodelAlwaysChangesAndRelinksParents)
{
    TreeFixture f;
    // Held here so that the leaf stays alive after the branch has dropped it.
    auto leaf = f.leaf->asSmartPtr();
    testmodels::SignalCount changed(f.branch, &DataStore::dataPropertyChanged);
    // Writing the model that is already held still counts as a change, unlike an equal plain
    // value.
    f.branch->set_dataProperty("child", variantFromModel(leaf));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.stack->count(), 1);

    auto other = testmodels::make<testmodels::Leaf>(f.document.get(), "testmodels::Leaf");
    f.branch->set_dataProperty("child", variantFromModel(other));
    // The old child loses its parent link and the new one gains it in the same assignment.
    EXPECT_TRUE(leaf->roots().empty());
    EXPECT_EQ(other->root(), f.branch);
    // A DataStore* converts to the document's shared pointer.
    f.branch->set_dataProperty("child", QVariant::fromValue(static_cast<DataStore*>(leaf.get())));
    EXPECT_EQ(modelFromVariant(f.branch->get_dataProperty("child")), leaf);
    // Anything else drops the model.
    f.branch->set_dataProperty("child", QString("nonsense"));
    EXPECT_EQ(modelFromVariant(f.branch->get_dataProperty("child")), nullptr);
    EXPECT_TRUE(leaf->roots().empty());
}

TEST(DataStoreRegistration, Errors)
{
    TreeFixture f;
    try {
        f.leaf->registerDataProperty("count", 1, QVariant(), QVariant(), DataStore::plainValue);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Data property count is being registered for the second time.");
    }
    // Reading an unknown attribute gives the toolbox's own non-fatal exception, while writing or
    // configuring one gives a std::runtime_error.
    EXPECT_THROW(f.leaf->get_dataProperty("nope"), toolbox::error::exception);
    try {
        f.leaf->get_dataPropertyInfo("nope");
        FAIL();
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_STREQ(e.what(), "Data property not found: nope");
    }
    try {
        f.leaf->set_dataProperty("nope", 1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can not assign property nope since it has never been registered.");
    }
    EXPECT_THROW(f.leaf->setDataPropertyParticipation("nope", 1), std::runtime_error);
    EXPECT_THROW(f.leaf->setDataPropertyUndoBehaviour("nope", DataStore::mergeCommands), std::runtime_error);
    try {
        // The attribute's type can not be handled without the meta system, so the constructor
        // itself throws, and this time the error is fatal.
        testmodels::OpaqueHolder holder(f.document.get());
        ADD_FAILURE() << "no exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_TRUE(e.fatal);
        EXPECT_STREQ(e.what(), "testmodels::Opaque is unknown to the meta system.");
    }
    // The Q_PROPERTY's type wins over the default's.
    EXPECT_EQ(f.branch->get_dataPropertyInfo("child").propertyType, qMetaTypeId<testmodels::Leaf*>());
    EXPECT_EQ(f.branch->get_dataPropertyInfo("title").propertyType, QMetaType::QString);
}

// The undo command is on the stack before any signal, and the topmost model hears first.
TEST(DataStoreSignals, OrderOnThreeLevelTree)
{
    TreeFixture f;
    QStringList order;
    // Notes the size of the undo stack at the moment of the signal. A "stack=0" in the list would
    // mean that a listener ran before the command was pushed.
    auto record = [&](const QString& what) {
        order << QStringLiteral("%1 stack=%2").arg(what).arg(f.stack->count());
    };
    QObject::connect(f.tree.get(), &DataStore::modelChanged, [&] { record("tree.modelChanged"); });
    QObject::connect(f.branch, &DataStore::modelChanged, [&] { record("branch.modelChanged"); });
    QObject::connect(f.leaf, &DataStore::modelChanged, [&] { record("leaf.modelChanged"); });
    QObject::connect(f.leaf, &DataStore::dataPropertyChanged,
                     [&](DataStore*, QString name) { record("leaf.dataPropertyChanged " + name); });
    QObject::connect(f.leaf, &testmodels::Leaf::countChanged, [&] { record("leaf.countChanged"); });
    QObject::connect(f.document.get(), &Document::documentChanged, [&] { record("document.documentChanged"); });

    f.leaf->set_dataProperty("count", 8);

    // The attribute's own signals come first, the general one before the specific one. After them
    // modelChanged runs from the root down to the leaf, although the change began at the leaf.
    const QStringList expected = {
        "leaf.dataPropertyChanged count stack=1",
        "leaf.countChanged stack=1",
        // The document is linked to the root before this test's own connection.
        "document.documentChanged stack=1",
        "tree.modelChanged stack=1",
        "branch.modelChanged stack=1",
        "leaf.modelChanged stack=1",
    };
    EXPECT_EQ(order, expected) << order.join("\n").toStdString();
    // A single change is named after its attribute.
    EXPECT_EQ(f.stack->text(0), "count");
}

TEST(DataStoreSilence, ParticipationAndState)
{
    TreeFixture f;
    // With nothing but serialized left, changes below this attribute are no longer recorded. The
    // list hangs on another attribute of the same branch and is not affected.
    f.branch->setDataPropertyParticipation("child", DataStore::serialized);
    EXPECT_TRUE(f.leaf->isSilent());
    EXPECT_FALSE(f.leaves->isSilent());
    f.leaf->set_dataProperty("count", 9);
    EXPECT_EQ(f.stack->count(), 0);

    // Silence is inherited: the list is now silent because the branch above it is, but the root,
    // which owns the attribute, is not.
    f.tree->setDataPropertyParticipation("branch", DataStore::serialized);
    EXPECT_TRUE(f.leaves->isSilent());
    EXPECT_FALSE(f.tree->isSilent());

    TreeFixture g;
    {
        // Recording is off as long as this object lives; the block ends it before the next change.
        auto quiet = g.document->silencer();
        g.leaf->set_dataProperty("count", 9);
    }
    EXPECT_EQ(g.stack->count(), 0);
    // Must differ from the 9 stored during the silence, or there would be no change to record.
    g.leaf->set_dataProperty("count", 8);
    EXPECT_EQ(g.stack->count(), 1);
}

TEST(DataStoreReset, ToDefaultsAndSubmodelsInPlace)
{
    TreeFixture f;
    f.leaf->set_dataProperty("count", 9);
    f.leaf->set_dataProperty("name", "changed");
    // The reset goes down into the submodel and keeps the object, so pointers to the leaf remain
    // valid.
    f.branch->resetToDefault();
    EXPECT_EQ(f.branch->child(), f.leaf);
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
    EXPECT_EQ(f.leaf->get_dataProperty("name"), "leaf");

    // A held model is reset in place, even when it is not the default object.
    auto other = testmodels::make<testmodels::Leaf>(f.document.get(), "testmodels::Leaf");
    other->set_dataProperty("count", 2);
    f.branch->set_dataProperty("child", variantFromModel(other));
    f.branch->resetProperty("child");
    EXPECT_EQ(f.branch->child(), other.get());
    EXPECT_EQ(other->get_dataProperty("count"), 5);

    // No model held: the default object comes back, reset.
    f.branch->set_dataProperty("child", QVariant());
    // Changed while the leaf is detached, so that the last check can tell a reset leaf from one
    // merely put back.
    f.leaf->set_dataProperty("count", 9);
    f.branch->resetProperty("child");
    EXPECT_EQ(f.branch->child(), f.leaf);
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
}

TEST(DataStoreModelMap, RoundTripAndReadRules)
{
    TreeFixture f;
    // These values differ from the defaults, so a value lost on the way would show. The byte array
    // needs its explicit length, because it begins with a zero byte that would otherwise end the
    // text.
    f.leaf->set_dataProperty("count", 7);
    f.leaf->set_dataProperty("length", length("2_cm"));
    f.leaf->set_dataProperty("bytes", QByteArray("\x00\x01", 2));
    auto item = testmodels::make<testmodels::Leaf>(f.document.get(), "testmodels::Leaf");
    f.leaves->append(item);
    const QVariantMap map = f.tree->serialize();
    EXPECT_EQ(map.value("model_type"), "testmodels::Tree");
    const QVariantMap branchMap = map.value("branch").toMap();
    EXPECT_EQ(branchMap.value("model_type"), "testmodels::Branch");
    EXPECT_EQ(branchMap.value("child").toMap().value("count"), 7);
    EXPECT_EQ(branchMap.value("leaves").toMap().value("items").toList().size(), 1);

    TreeFixture g;
    const auto stackBefore = g.stack->count();
    // Reading is not an edit: the stack keeps its size, even though values, a submodel and a list
    // item are filled in.
    g.tree->deserialize(map, true);
    EXPECT_EQ(g.stack->count(), stackBefore);
    EXPECT_EQ(g.tree->serialize(), map);
    // Written as 2 cm; lengths are equal by size, not by unit.
    EXPECT_EQ(g.leaf->get_dataProperty("length"), length("20_mm"));
    ASSERT_EQ(g.leaves->count(), 1);
    EXPECT_EQ(g.leaves->at(0)->get_dataProperty("name"), "setup");
}

TEST(DataStoreModelMap, ReadCases)
{
    // Before the read, count is 9 and name is "pre". Keys missing from the map keep these values
    // unless resetFirst is set, which brings the name back to "leaf". A key that is present with
    // an invalid value gives the default 5. A foreign model_type is refused before anything is
    // read, so count is still 9.
    struct Case {
        const char* name;
        QVariantMap map;
        bool resetFirst;
        int count;        // expected "count" after reading
        QString nameAfter; // expected "name"
        bool throws;
    } cases[] = {
        {"known keys read, unknown ignored", {{"count", 3}, {"unknown", 1}}, false, 3, "pre", false},
        {"resetFirst resets missing", {{"count", 3}}, true, 3, "leaf", false},
        {"invalid value gives default", {{"count", QVariant()}}, false, 5, "pre", false},
        {"matching model_type", {{"count", 4}, {"model_type", "testmodels::Leaf"}}, false, 4, "pre", false},
        {"other model_type", {{"count", 4}, {"model_type", "testmodels::Tree"}}, false, 9, "pre", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        f.leaf->set_dataProperty("count", 9);
        f.leaf->set_dataProperty("name", "pre");
        if (c.throws) {
            try {
                f.leaf->deserialize(c.map, c.resetFirst);
                ADD_FAILURE() << "no exception";
            } catch (const toolbox::error::exception& e) {
                // The stored class comes from the file: damage, not a programming error.
                EXPECT_FALSE(e.fatal);
                EXPECT_STREQ(e.what(), "Can not convert models while reading, this should be handled by "
                                       "version upgrader. Expected model 'testmodels::Leaf', got 'testmodels::Tree'");
            }
        } else {
            f.leaf->deserialize(c.map, c.resetFirst);
        }
        // The flag has to be cleared on the throwing path too, or the leaf would count as being
        // read from then on.
        EXPECT_FALSE(f.leaf->isDeserializing());
        EXPECT_EQ(f.leaf->get_dataProperty("count"), c.count);
        EXPECT_EQ(f.leaf->get_dataProperty("name"), c.nameAfter);
    }
}

TEST(DataStoreModelMap, StoredNullDropsSubmodelAndMissingOneIsBuilt)
{
    TreeFixture f;
    f.branch->deserialize({{"child", QVariant()}}, false);
    EXPECT_EQ(f.branch->child(), nullptr);
    // The branch holds no child at this point, and the map names no class. Reading still gives it
    // a leaf, filled from the map and linked to the branch.
    f.branch->deserialize({{"child", QVariantMap{{"count", 2}}}}, false);
    ASSERT_NE(f.branch->child(), nullptr);
    EXPECT_EQ(f.branch->child()->get_dataProperty("count"), 2);
    EXPECT_EQ(f.branch->child()->root(), f.branch);
}

TEST(DataStoreModelMap, ModelTypeKeyIsTheClassName)
{
    TreeFixture f;
    auto other = testmodels::make<testmodels::OtherLeaf>(f.document.get(), "testmodels::OtherLeaf");
    // An attribute with the reserved key's name does not win: the class name is what gets written.
    other->registerDataProperty("model_type", QString("mine"), QVariant(), QVariant(), DataStore::plainValue);
    EXPECT_EQ(other->serialize().value("model_type"), "testmodels::OtherLeaf");
}

TEST(DataStoreSubmodels, EnumerateAndNames)
{
    TreeFixture f;
    auto item = testmodels::make<testmodels::Leaf>(f.document.get(), "testmodels::Leaf");
    f.leaves->append(item);
    std::set<std::shared_ptr<DataStore>> flat, deep;
    // Without recursion just the direct submodel, the branch, is found. The model that is asked is
    // not part of its own result.
    f.tree->enumerateSubmodels(flat, false);
    f.tree->enumerateSubmodels(deep, true);
    EXPECT_EQ(flat.size(), 1u);
    EXPECT_EQ(deep.size(), 4u); // branch, leaf, list, item
    EXPECT_EQ(deep.count(f.tree), 0u);
    // The name is the attribute that holds the model, with its position if it is in a list. The
    // item is no direct child of the branch, so there the name is null.
    EXPECT_EQ(f.branch->submodelName(f.leaf), "child");
    EXPECT_EQ(f.leaves->submodelName(item.get()), "items[0]");
    EXPECT_TRUE(f.branch->submodelName(item.get()).isNull());
}

TEST(DataStoreLifetime, DyingParentDetachesFromSharedChild)
{
    TreeFixture f;
    std::shared_ptr<DataStore> keptLeaf = f.leaf->asSmartPtr();
    {
        auto branch = testmodels::make<testmodels::Branch>(f.document.get(), "testmodels::Branch");
        branch->set_dataProperty("child", variantFromModel(keptLeaf));
        // The leaf now has two parents. When the inner branch dies it must take its link with it,
        // or the leaf would keep a pointer to a destroyed parent.
        EXPECT_EQ(keptLeaf->roots().size(), 2u);
    }
    ASSERT_EQ(keptLeaf->roots().size(), 1u);
    EXPECT_EQ(keptLeaf->root(), f.branch);
    // Tree and document are given up while keptLeaf still holds the leaf, which is thus released
    // last, without them.
    f.tree.reset();
    f.document.reset();
}

TEST(DataStoreBlobAction, OneGroupAndNotWhileReading)
{
    TreeFixture f;
    // Both changes are collected in one command under the given text, so a single undo takes both
    // back.
    f.leaf->blobAction("Two changes", [&] {
        f.leaf->set_dataProperty("count", 1);
        f.leaf->set_dataProperty("name", "x");
    });
    ASSERT_EQ(f.stack->count(), 1);
    EXPECT_EQ(f.stack->text(0), "Two changes");
    f.stack->undo();
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
    EXPECT_EQ(f.leaf->get_dataProperty("name"), "leaf");

    // A throwing action still closes its group.
    EXPECT_THROW(f.leaf->blobAction("Failing", [&] {
        f.leaf->set_dataProperty("count", 2);
        throw std::runtime_error("x");
    }), std::runtime_error);
    // The undo above left the stack at its start, so "Failing" took the place of the first group
    // and this change is the second command. Had the failing group stayed open, the change would
    // have gone into it instead.
    f.leaf->set_dataProperty("count", 3);
    EXPECT_EQ(f.stack->count(), 2);
}

namespace {

// Runs a grouped action while its map is read.
struct ActingLeaf : testmodels::Leaf
{
    using Leaf::Leaf;
    // Ignores what is being read; the action is empty because the call itself is what must be
    // refused.
    void deserializeProperty(const QString&, sDataPropertyInfo&, const QVariant&, bool) override
    {
        blobAction("While reading", [] {});
    }
};

} // namespace

TEST(DataStoreBlobAction, RefusedWhileReading)
{
    TreeFixture f;
    ActingLeaf leaf(f.document.get());
    try {
        leaf.deserialize({{"count", 1}}, false);
        ADD_FAILURE() << "no exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_STREQ(e.what(), "DataStore::blobAction can not be used while de-serializing.");
    }
    // The exception passes through deserialize, which must still clear its flag, and no empty
    // group may be left on the stack.
    EXPECT_FALSE(leaf.isDeserializing());
    EXPECT_EQ(f.stack->count(), 0);
}

// "No change" must mean the same model, not equal bytes of two pointers.
TEST(DataStoreEquality, ModelPointersCompareByIdentity)
{
    TreeFixture f;
    // Two fresh leaves of one class have equal content, so a comparison by value could not tell
    // them apart.
    auto a = f.document->construct("testmodels::Leaf");
    auto b = f.document->construct("testmodels::Leaf");
    EXPECT_EQ(variantFromModel(a), variantFromModel(a));
    EXPECT_NE(variantFromModel(a), variantFromModel(b));
    EXPECT_NE(variantFromModel(a), variantFromModel(nullptr));
    EXPECT_EQ(variantFromModel(nullptr), variantFromModel(nullptr));
    // A list is compared item by item, and identity has to hold there as well.
    EXPECT_EQ(QVariant(QVariantList{variantFromModel(a)}), QVariant(QVariantList{variantFromModel(a)}));
    EXPECT_NE(QVariant(QVariantList{variantFromModel(a)}), QVariant(QVariantList{variantFromModel(b)}));
    // Different models are ordered by address, so the result is -1 or 1 and not the 0 that would
    // mean equal.
    const int order = compareVariants(variantFromModel(a), variantFromModel(b));
    EXPECT_EQ(order, a.get() < b.get() ? -1 : 1);
}
