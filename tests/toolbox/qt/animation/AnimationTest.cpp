/*
 * Checks the animation of document properties: a timeline holds one animation for a property path,
 * and an animation works out a value for a time from its keys. The fixture registers the needed
 * types, builds a fresh document on an undo stack and keeps plain pointers into that document.
 * Many tests put keys on the int property "size" and compare the values computed between them.
 * Others cover undo, error messages, snapshots, which evaluate into a copy of the document, and
 * saving and loading.
 */
#include "toolbox/qt/animation/Animation.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/animation/Interpolation.h"
#include "toolbox/qt/animation/Key.h"
#include "toolbox/qt/animation/Timeline.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include "../model/serializer/SerializerTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QQmlEngine>
#include <QUndoStack>

#include <limits>

using namespace toolbox::qt::model;
using namespace toolbox::qt::model::animation;
using ktime = toolbox::qt::model::animation::time_t;

namespace animtest {

// The root of the animated document: a few attributes and the timeline.
class Scene : public DataStore
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, so code that knows only
    // the meta type can create a Scene.
    Q_INVOKABLE explicit Scene(toolbox::qt::model::Document* document)
        : DataStore(document)
    {
        // The defaults differ in type on purpose: size starts as an int, ratio as a double and
        // label as a string, for which the failure test expects no interpolator.
        registerDataProperty("size", 0, boundNone(), boundNone(), plainValue);
        registerDataProperty("ratio", 0.0, boundNone(), boundNone(), plainValue);
        registerStringProperty(this, "label", QString());
        registerSubmodelProperty(this, "timeline", makeModel<Timeline>(document));
    }

    // The result is a plain pointer that is good only while the property holds the model. It is
    // null if the submodel is not a Timeline.
    Timeline* timeline()
    {
        return dynamic_cast<Timeline*>(modelFromVariant(get_dataProperty("timeline")).get());
    }
    int size() { return get_dataProperty("size").toInt(); }
};

// Makes its root in the constructor, as the snapshot requires.
class SceneDocument : public Document
{
    Q_OBJECT
public:
    // moc records the parameter type as written, and calls through the meta-object go by that
    // text, so the namespace is spelled out despite the using directive.
    Q_INVOKABLE explicit SceneDocument(toolbox::qt::model::UndoStackPtr undoStack)
        : Document(VersionHandlerPtr(), validators_list_t(), std::move(undoStack))
    {
        setRoot(makeModel<Scene>(this));
    }
    Scene* scene() { return dynamic_cast<Scene*>(rootModel().get()); }
};

// Its invokable constructor, which the snapshot uses, makes no root.
class RootlessCopiesDocument : public Document
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit RootlessCopiesDocument(toolbox::qt::model::UndoStackPtr undoStack)
        : Document(VersionHandlerPtr(), validators_list_t(), std::move(undoStack))
    {
    }
    // The unnamed bool only tells this overload from the invokable one. A test thus gets a
    // document with a root whose class still produces copies without one.
    RootlessCopiesDocument(toolbox::qt::model::UndoStackPtr undoStack, bool)
        : RootlessCopiesDocument(std::move(undoStack))
    {
        setRoot(makeModel<Scene>(this));
    }
    Scene* scene() { return dynamic_cast<Scene*>(rootModel().get()); }
};

// Counts its calls; linear between ints.
class CountingInterpolator : public IKeyInterpolator
{
public:
    const std::string& name() const override { return m_name; }
    QVariant interpolate(const QVariant& from, const QVariant& to, double progress) const override
    {
        ++calls;
        return Interpolation::linear<int>(from.toInt(), to.toInt(), progress);
    }
    int valueType() const override { return QMetaType::Int; }

    // Mutable because interpolate() is const but has to count.
    mutable int calls = 0;

private:
    std::string m_name = "test.counting";
};

} // namespace animtest

namespace {

using animtest::Scene;
using animtest::SceneDocument;

// The static is made on the first call, so the registry and the animations share one interpolator
// object.
std::shared_ptr<IKeyInterpolator> intLinear()
{
    static const auto interpolator =
        std::make_shared<KeyInterpolator<int>>("test.int.linear", Interpolation::linear<int>);
    return interpolator;
}

struct AnimationFixture : ::testing::Test
{
    void SetUp() override
    {
        toolbox::registerMetaTypes();
        qRegisterMetaType<Scene*>();
        qRegisterMetaType<SceneDocument*>();
        auto& registry = Interpolation::instance();
        // The registry outlives a single test while SetUp() runs before each one, so the name is
        // registered only when it is not there yet.
        if (!registry.findInterpolator(QMetaType::Int, "test.int.linear"))
            registry.registerInterpolator("test.int.linear", QMetaType::Int, intLinear());
        stack.reset(new QUndoStack);
        // The fixture keeps its own pointer to the stack, so tests can count and undo the commands
        // the document records.
        document = std::make_unique<SceneDocument>(stack);
        scene = document->scene();
        timeline = scene->timeline();
    }

    // Keys are added in the order given, which is the order at() uses. A further call in the same
    // test would add to the same animation, since addAnimation() returns the existing one for a
    // known path.
    Animation* sizeAnimation(std::initializer_list<std::pair<ktime, int>> keys)
    {
        Animation* animation = timeline->addAnimation("size");
        animation->setInterpolationFunction(intLinear());
        for (const auto& key : keys) {
            QVariant value(key.second);
            animation->addKeyVariant(key.first, value);
        }
        return animation;
    }

    UndoStackPtr stack;
    std::unique_ptr<SceneDocument> document;
    Scene* scene = nullptr;
    Timeline* timeline = nullptr;
};

} // namespace

TEST_F(AnimationFixture, EvaluationTable)
{
    // Added out of order: evaluation goes by time.
    Animation* animation = sizeAnimation({{20, 200}, {10, 100}});
    struct Row { ktime time; int value; };
    // Before the first key the value runs from the property's current value at time 0 to that key:
    // 5 is halfway from 0 to 100, which gives 50. Likewise 15 lies halfway between 100 and 200.
    // After the last key its value holds up to the greatest time.
    const Row rows[] = {{0, 0}, {5, 50}, {10, 100}, {15, 150}, {20, 200}, {25, 200},
                        {std::numeric_limits<ktime>::max(), 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(animation->variantForTime(row.time).toInt(), row.value);
    }
}

TEST_F(AnimationFixture, LargeTimesUseTheWholeRange)
{
    // These times exceed the signed 32-bit maximum of 2147483647, so differences have to be taken
    // without a signed int. 3000000000 of 4000000000 is a progress of 0.75, hence 75.
    Animation* animation = sizeAnimation({{0, 0}, {4000000000u, 100}});
    EXPECT_EQ(animation->variantForTime(2000000000u).toInt(), 50);
    EXPECT_EQ(animation->variantForTime(3000000000u).toInt(), 75);
}

TEST_F(AnimationFixture, WithoutKeysTheCurrentValue)
{
    Animation* animation = sizeAnimation({});
    // Set after the animation was made, so the value has to be read at evaluation and not
    // remembered from creation.
    scene->set_dataProperty("size", 7);
    for (ktime t : {0u, 10u, 1000u})
        EXPECT_EQ(animation->variantForTime(t).toInt(), 7);
}

TEST_F(AnimationFixture, EqualNeighboursSkipTheInterpolator)
{
    auto counting = std::make_shared<animtest::CountingInterpolator>();
    Animation* animation = timeline->addAnimation("size");
    animation->setInterpolationFunction(counting);
    for (ktime t : {10u, 20u}) {
        QVariant value(5);
        animation->addKeyVariant(t, value);
    }
    EXPECT_EQ(animation->variantForTime(15).toInt(), 5);
    EXPECT_EQ(counting->calls, 0);
    // Time 5 is before the first key, and 0 and 5 differ, so the interpolator is needed. Halfway
    // is 2.5, which comes out as the int 2.
    EXPECT_EQ(animation->variantForTime(5).toInt(), 2);  // from the current 0 towards 5
    EXPECT_EQ(counting->calls, 1);
}

// Moving a key in time reorders the keys at once.
TEST_F(AnimationFixture, ChangingAKeyTimeReorders)
{
    Animation* animation = sizeAnimation({{10, 100}, {20, 200}});
    auto first = std::dynamic_pointer_cast<Key>(animation->at(0));
    ASSERT_TRUE(first);
    // The keys are now 200 at time 20 and 100 at time 30, so 25 is halfway between them, and 10 is
    // halfway from the current 0 to the key at 20.
    first->set_time(30);
    ASSERT_EQ(animation->keysInTimeOrder().size(), 2);
    EXPECT_EQ(animation->keysInTimeOrder().front()->get_time(), 20u);
    EXPECT_EQ(animation->variantForTime(25).toInt(), 150);  // 200 towards 100
    EXPECT_EQ(animation->variantForTime(10).toInt(), 100);  // 0 towards 200
}

TEST_F(AnimationFixture, RemoveKeyTakesTheFirstInListOrder)
{
    Animation* animation = sizeAnimation({{10, 1}, {10, 2}, {20, 3}});
    // Two keys share time 10. One call removes just one of them, the one added first, so the key
    // with value 2 moves to the front.
    EXPECT_TRUE(animation->removeKey(10));
    ASSERT_EQ(animation->count(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<Key>(animation->at(0))->get_value().toInt(), 2);
    EXPECT_FALSE(animation->removeKey(99));
    EXPECT_EQ(animation->count(), 2);
}

TEST_F(AnimationFixture, AddAnimationOnceAndUndoRecording)
{
    const int before = stack->count();
    Animation* animation = timeline->addAnimation("size");
    EXPECT_EQ(stack->count(), before) << "adding an animation records no undo command";
    EXPECT_EQ(timeline->addAnimation("size"), animation);
    EXPECT_EQ(timeline->animationForKey("size"), animation);
    EXPECT_EQ(timeline->animationForKey("ratio"), nullptr);
    EXPECT_EQ(timeline->count(), 1);
    // Handed to QML, it must stay owned by the timeline.
    EXPECT_EQ(QQmlEngine::objectOwnership(animation), QQmlEngine::CppOwnership);

    QVariant value(3);
    animation->addKeyVariant(4, value);
    EXPECT_EQ(stack->count(), before + 1);
    // One undo takes the key out, and the list sorted by time has to follow along with the key
    // list.
    stack->undo();
    EXPECT_EQ(animation->count(), 0);
    EXPECT_TRUE(animation->keysInTimeOrder().isEmpty());
}

TEST_F(AnimationFixture, Failures)
{
    try {
        timeline->addAnimation("label");
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_STREQ(e.what(), "Can not find interpolator for type presented by path label");
    }
    // The failed call must not leave an empty animation behind.
    EXPECT_EQ(timeline->count(), 0);

    Animation* animation = sizeAnimation({{10, 100}});
    // An unknown name is accepted here, and the error comes only on evaluation. Time 5 lies
    // between the current 0 and the key's 100, so an interpolator is really needed.
    animation->setInterpolatorName("nope");
    try {
        animation->variantForTime(5);
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to find interpolator named nope while loading Animation object.");
    }
    EXPECT_THROW(timeline->addAnimation("nothing"), toolbox::error::exception);
}

TEST_F(AnimationFixture, SnapshotOfADocumentClassWithoutRootThrows)
{
    qRegisterMetaType<animtest::RootlessCopiesDocument*>();
    // The flag picks the constructor that makes a root, so there is a timeline to ask. The copy is
    // built by the invokable constructor and has no root, which is what snapshot() must report.
    animtest::RootlessCopiesDocument rootless(UndoStackPtr(new QUndoStack), true);
    try {
        rootless.scene()->timeline()->snapshot();
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_STREQ(e.what(), "The timeline's document has no root model to copy.");
    }
}

TEST_F(AnimationFixture, KeyTimesAreClampedAndValuesStoredExactly)
{
    auto key = makeModel<Key>(document.get());
    struct Row { QVariant stored; ktime time; };
    // Values outside the range of the time type end at its limits: -5 becomes 0, and 1e12 is above
    // 4294967295. A fraction is cut off, and a string of digits is converted.
    const Row rows[] = {{QVariant(-5.0), 0},
                        {QVariant(1e12), std::numeric_limits<ktime>::max()},
                        {QVariant(42.9), 42},
                        {QVariant(QStringLiteral("17")), 17}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        key->set_dataProperty("time", row.stored);
        EXPECT_EQ(key->get_time(), row.time);
    }

    int changes = 0;
    QObject::connect(key.get(), &Key::valueChanged, [&changes] { ++changes; });
    // Setting an equal value signals again, hence two changes. The text must stay a string
    // although it looks like a number, and the int set afterwards must change the stored type.
    key->set_value(QStringLiteral("12"));
    key->set_value(QStringLiteral("12"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(key->get_value().userType(), QMetaType::QString);
    key->set_value(QVariant::fromValue(QVariant(9)));
    EXPECT_EQ(key->get_value().userType(), QMetaType::Int);
}

TEST_F(AnimationFixture, SnapshotIsReusedUntilTheDocumentChanges)
{
    sizeAnimation({{10, 100}, {20, 200}});
    std::shared_ptr<Document> first = timeline->documentSnapshotAtTime(15);
    auto* copy = dynamic_cast<Scene*>(first->rootModel().get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, scene);
    // Time 15 is halfway between the keys 100 and 200.
    EXPECT_EQ(copy->size(), 150);
    EXPECT_EQ(scene->size(), 0) << "the document itself is not changed";
    ASSERT_NE(copy->timeline()->animationForKey("size"), nullptr);
    EXPECT_EQ(copy->timeline()->animationForKey("size")->count(), 2);

    copy->set_dataProperty("ratio", 9.0);  // marks the copy; a refresh would reset it
    std::shared_ptr<Document> second = timeline->documentSnapshotAtTime(5);
    EXPECT_EQ(second, first);
    // Halfway from the document's own 0 to the key's 100. Starting from the 150 left in the copy
    // by the previous call would give 125.
    EXPECT_EQ(copy->size(), 50);
    EXPECT_EQ(copy->get_dataProperty("ratio").toDouble(), 9.0);

    // A change to the source makes the next call bring the copy up to date. The same copy object
    // is refreshed, so the marker 9.0 gives way to 1.0.
    scene->set_dataProperty("ratio", 1.0);
    timeline->documentSnapshotAtTime(5);
    EXPECT_EQ(copy->get_dataProperty("ratio").toDouble(), 1.0);
}

// Keys keep their times, value types and order through both document formats.
TEST_F(AnimationFixture, SavedAndLoadedWithTheDocument)
{
    // The late time is beyond the signed 32-bit range and is odd, so a detour through a signed int
    // or a float would not bring it back exactly.
    Animation* animation = sizeAnimation({{20, 200}, {4000000001u, 300}});
    QVariant text(QStringLiteral("x"));
    // A string key in an int animation shows that the value type is kept for each key. Its time
    // puts it first in time order although it is added last.
    animation->addKeyVariant(10, text);
    std::vector<std::shared_ptr<toolbox::qt::model::serializer::ISerializer>> serializers = {
        std::make_shared<toolbox::qt::model::serializer::Xml>(serializertest::makeHandler(0)),
        std::make_shared<toolbox::qt::model::serializer::Binary>(serializertest::makeHandler(0))};
    for (const auto& serializer : serializers) {
        SCOPED_TRACE(typeid(*serializer).name());
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        document->serialize(serializer, &buffer);
        // Writing leaves the position at the end, so reading needs a rewind.
        buffer.seek(0);
        SceneDocument loaded(UndoStackPtr(new QUndoStack));
        loaded.deserialize(serializer, &buffer);
        Animation* copy = loaded.scene()->timeline()->animationForKey("size");
        ASSERT_NE(copy, nullptr);
        // The name has to survive the round trip. The registration in SetUp() lets it be resolved
        // to an interpolator again.
        EXPECT_EQ(copy->interpolatorName(), "test.int.linear");
        ASSERT_EQ(copy->keysInTimeOrder().size(), 3);
        EXPECT_EQ(copy->keysInTimeOrder()[0]->get_time(), 10u);
        EXPECT_EQ(copy->keysInTimeOrder()[0]->get_value(), text);
        EXPECT_EQ(copy->keysInTimeOrder()[2]->get_time(), 4000000001u);
        EXPECT_EQ(copy->keysInTimeOrder()[2]->get_value().userType(), QMetaType::Int);
        EXPECT_EQ(copy->variantForTime(4000000001u).toInt(), 300);
    }
}

#include "AnimationTest.moc"
