/*
 * Tests the providers that stand between a stored value and an input field. A provider reads its
 * value and bounds in the unit currently set in the shared DataProvidersManager, and writes go
 * back to the model in that unit as an undo step. The model's change signal then returns through
 * the provider, as does a change of the unit. Plain values, vanished targets, bad input and the
 * variant over ordinary Qt properties are covered too.
 */
#include "UserInterface/DataProvider.h"

#include "SampleModel.h"
#include "support/TestSupport.h"
#include "UserInterface/DataProvidersManager.h"
#include "UserInterface/SCDataProvider.h"
#include "UserInterface/ToolbarPresenter.h"
#include "toolbox/error/Error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using declarative::SCDataProvider;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
using toolbox::qt::ui::DataProvider;
using toolbox::qt::ui::DataProviderQObj;
using toolbox::qt::ui::DataProvidersManager;
namespace units = toolbox::physical::units;

namespace {

// The manager is a single shared instance, so a unit set by one test would leak into the next.
// Both SetUp and TearDown therefore return to points, and tests may rely on starting there.
class DataProviderFixture : public ::testing::Test
{
protected:
    void SetUp() override { DataProvidersManager::instance()->setCurrentUnits(units::points); }
    void TearDown() override { DataProvidersManager::instance()->setCurrentUnits(units::points); }

    std::unique_ptr<SCDataProvider> provider(const QString& key, const QMap<QString, QVariant>& parameters = {})
    {
        // Construction and setupTransformer() are separate calls; the helper makes both, so the
        // tests receive a provider that is ready to convert.
        auto made = std::make_unique<SCDataProvider>(sample.model.get(), key, parameters);
        made->setupTransformer();
        return made;
    }
    static void setUnits(units::length unit) { DataProvidersManager::instance()->setCurrentUnits(unit); }
    universal_t storedLength() const
    {
        // Reads the model directly, past the provider, so that the unit in which the length is
        // stored can be checked as well.
        return sample.model->get_dataProperty(QStringLiteral("length")).value<universal_t>();
    }

    uitest::SampleDocument sample;
};

} // namespace

TEST_F(DataProviderFixture, DataProviderUnitsShapePrecisionAndStep)
{
    const struct {
        units::length unit;
        const char* name;
        int precision;
        double step;
    } cases[] = {
        {units::points, "pt", 2, 1.0},
        {units::millimeters, "mm", 2, 1.0},
        {units::centimeters, "cm", 3, 0.1},
        {units::inches, "in", 3, 0.1},
    };
    auto length = provider("length");
    // The parameters adjust the unit's own figures. A precision of 1 is one below the default of
    // 2, so centimeters go from 3 digits to 2. The step is a factor: 5 times 0.1 gives 0.5.
    auto custom = provider("length", {{"precision", 1}, {"step", 5}});
    // The same two providers live through the whole loop, so precision and step have to follow the
    // manager rather than be fixed at construction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUnits(c.unit);
        EXPECT_TRUE(length->isLengthProvider());
        EXPECT_EQ(length->getUnits(), QString::fromLatin1(c.name));
        EXPECT_EQ(length->getPrecision(), c.precision);
        EXPECT_DOUBLE_EQ(length->getStep(), c.step);
        EXPECT_EQ(custom->getPrecision(), c.precision - 1);
        EXPECT_DOUBLE_EQ(custom->getStep(), c.step * 5);
    }
}

TEST_F(DataProviderFixture, DataProviderParametersConvertOrGiveZero)
{
    auto defaults = provider("rows");
    EXPECT_EQ(defaults->getPrecision(), 2);
    EXPECT_DOUBLE_EQ(defaults->getStep(), 1.0);
    EXPECT_DOUBLE_EQ(defaults->getScale(), 1.0);
    // A parameter that is present but not a number counts as 0. It does not fall back to the
    // default that applies when it is absent.
    auto odd = provider("rows", {{"precision", "x"}, {"step", "y"}, {"scale", 2.5}});
    EXPECT_EQ(odd->getPrecision(), 0);
    EXPECT_DOUBLE_EQ(odd->getStep(), 0.0);
    EXPECT_DOUBLE_EQ(odd->getScale(), 2.5);
}

TEST_F(DataProviderFixture, DataProviderShowsLengthsInTheCurrentUnit)
{
    auto length = provider("length");
    auto multi = provider("multi");
    // `multi` holds a length for two units. The expected value in points is built from its 1 cm,
    // while the one in inches is built from 10 mm, like that of `length`.
    const struct {
        units::length unit;
        double length;  // 10 mm
        double multi;   // 10 mm and 1 cm
    } cases[] = {
        {units::inches, 10 * 0.039370078740157482516, 10 * 0.039370078740157482516},
        {units::points, 28.34646, static_cast<double>(units::getConversion(units::centimeters, units::points))},
        {units::millimeters, 10.0, 10.0},
        {units::centimeters, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(units::lengthToString(c.unit).toStdString());
        setUnits(c.unit);
        EXPECT_NEAR(length->getValue().toDouble(), c.length, 1e-9);
        EXPECT_NEAR(multi->getValue().toDouble(), c.multi, 1e-9);
        EXPECT_EQ(length->getValue().userType(), QMetaType::Double);
    }
    setUnits(units::millimeters);
    // The lower bound is one point, converted for display just as the value is. The clamping test
    // below meets the same bound as "1_pt".
    EXPECT_NEAR(length->getMinBound().toDouble(),
                static_cast<double>(units::getConversion(units::points, units::millimeters)), 1e-9);
    EXPECT_NEAR(length->getMaxBound().toDouble(), 1000.0, 1e-9);
    EXPECT_FALSE(multi->getMinBound().isValid()) << "no bound stays no bound";
}

TEST_F(DataProviderFixture, DataProviderWritesInTheCurrentUnitAsOneUndoStep)
{
    auto length = provider("length");
    auto multi = provider("multi");
    QSignalSpy changed(length.get(), &DataProvider::valueChanged);
    setUnits(units::centimeters);
    // Switching the unit makes the provider signal a new value, so the spy is emptied before the
    // write that is to be counted.
    changed.clear();
    length->setValue(2.5);
    // The number is stored in the unit it was entered in: 2.5 stays 2.5 cm and is not converted
    // back to the millimeters held before.
    EXPECT_EQ(storedLength().unit(), units::centimeters);
    EXPECT_DOUBLE_EQ(static_cast<double>(storedLength().number(units::centimeters)), 2.5);
    EXPECT_EQ(sample.stack->count(), 1);
    EXPECT_EQ(changed.count(), 1) << "the change comes back from the model";

    multi->setValue(QStringLiteral("3"));
    const multi_t stored = sample.model->get_dataProperty(QStringLiteral("multi")).value<multi_t>();
    EXPECT_TRUE(stored.holds(units::centimeters));
    EXPECT_FALSE(stored.holds(units::millimeters)) << "a written multi_t keeps only the unit shown";
    EXPECT_EQ(sample.stack->count(), 2);

    // Created only after the write to `multi`, so it counts the undo alone. The undone step
    // belongs to `multi`, which is why the count for `length` stays at 1.
    QSignalSpy multiChanged(multi.get(), &DataProvider::valueChanged);
    sample.stack->undo();
    EXPECT_EQ(multiChanged.count(), 1) << "undo reaches the provider";
    EXPECT_EQ(changed.count(), 1);

    // The same bad text ends differently for the two attributes. `multi` has no bounds and keeps
    // the 0, in the current unit; `length` has a minimum of one point, which lifts the 0.
    multi->setValue(QStringLiteral("abc"));
    const multi_t zero = sample.model->get_dataProperty(QStringLiteral("multi")).value<multi_t>();
    EXPECT_EQ(zero.unit(), units::centimeters);
    EXPECT_EQ(zero.number(units::centimeters), 0) << "an unconvertible value writes 0";
    length->setValue(QStringLiteral("abc"));
    EXPECT_EQ(storedLength(), universal_t::fromString("1_pt")) << "0 is clamped to the minimum";
}

TEST_F(DataProviderFixture, DataProviderIgnoresNonFiniteWrites)
{
    auto length = provider("length");
    auto ratio = provider("ratio");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The texts belong here because Qt converts "inf" and "nan" to numbers successfully. They must
    // be ignored like the real non-finite values, not written as 0 like "abc".
    const QVariant values[] = {nan, inf, -inf, QStringLiteral("inf"), QStringLiteral("nan")};
    for (units::length unit : {units::points, units::inches}) {
        setUnits(unit);
        for (const QVariant& value : values) {
            SCOPED_TRACE(value.toString().toStdString());
            // Collects error events during the writes; an ignored value must not be reported
            // either.
            toolbox::error::ScopedEventCapture capture;
            length->setValue(value);
            ratio->setValue(value);
            EXPECT_EQ(storedLength(), universal_t::fromString("10_mm"));
            // Comparing the unit too reveals a write that stored the same length again in the
            // current unit.
            EXPECT_EQ(storedLength().unit(), units::millimeters);
            EXPECT_DOUBLE_EQ(sample.model->ratio(), 1.0);
            EXPECT_EQ(sample.stack->count(), 0);
            EXPECT_TRUE(capture.events().empty());
        }
    }
}

TEST_F(DataProviderFixture, DataProviderOverPlainValuesIgnoresUnits)
{
    auto rows = provider("rows");
    // The spies are connected before the unit changes, so the zero counts after the loop show that
    // a plain value stays silent when the unit switches.
    QSignalSpy value(rows.get(), &DataProvider::valueChanged);
    QSignalSpy unitsSpy(rows.get(), &DataProvider::unitsChanged);
    EXPECT_FALSE(rows->isLengthProvider());
    for (units::length unit : {units::inches, units::centimeters, units::millimeters}) {
        setUnits(unit);
        EXPECT_EQ(rows->getUnits(), QStringLiteral("??"));
        EXPECT_EQ(rows->getValue(), QVariant(2));
        EXPECT_EQ(rows->getMinBound(), QVariant(1));
        EXPECT_EQ(rows->getMaxBound(), QVariant(20));
        EXPECT_EQ(rows->getPrecision(), 2);
        EXPECT_DOUBLE_EQ(rows->getStep(), 1.0);
    }
    EXPECT_EQ(value.count(), 0);
    EXPECT_EQ(unitsSpy.count(), 0);
    rows->setValue(7);
    EXPECT_EQ(sample.model->rows(), 7);
    EXPECT_EQ(value.count(), 1);
}

TEST_F(DataProviderFixture, DataProviderManagerAnnouncesOnlyRealChanges)
{
    auto first = provider("length");
    auto second = provider("multi");
    // Both providers append to one list, which exposes the order across them: the first announces
    // value, units, precision and step before the second begins.
    QStringList order;
    for (auto* p : {first.get(), second.get()}) {
        QObject::connect(p, &DataProvider::valueChanged, [&order] { order << "value"; });
        QObject::connect(p, &DataProvider::unitsChanged, [&order] { order << "units"; });
        QObject::connect(p, &DataProvider::precisionChanged, [&order] { order << "precision"; });
        QObject::connect(p, &DataProvider::stepChanged, [&order] { order << "step"; });
    }
    QSignalSpy manager(DataProvidersManager::instance(), &DataProvidersManager::systemUnitsChanged);
    // SetUp has already chosen points, so this sets the unit that is current and must cause no
    // signal.
    setUnits(units::points);
    EXPECT_EQ(manager.count(), 0);
    EXPECT_TRUE(order.isEmpty());
    setUnits(units::inches);
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(order, QStringList({"value", "units", "precision", "step", "value", "units",
                                  "precision", "step"}));
    EXPECT_EQ(DataProvidersManager::instance()->getCurrentUnits(), units::inches);
}

TEST_F(DataProviderFixture, DataProviderAfterTheTargetIsGone)
{
    auto length = provider("length");
    // A provider may be created without a model. It then reads as 0, is no length, and drops what
    // is written to it.
    auto nothing = std::make_unique<SCDataProvider>(nullptr, QStringLiteral("length"), QMap<QString, QVariant>());
    nothing->setupTransformer();
    EXPECT_FALSE(nothing->isLengthProvider());
    EXPECT_EQ(nothing->getValue(), QVariant(0));
    nothing->setValue(3);

    // Undo is switched off while the document still exists to take the call; then the test lets go
    // of the model and the document, and `length` is left without a target.
    sample.document->setUndoEnabled(false);
    sample.model.reset();
    sample.document.reset();
    for (auto* p : {length.get(), nothing.get()}) {
        // With no target the answers are fixed: value 0 and bounds 0 to 1. The write of 5 has no
        // effect, and store() reports null.
        EXPECT_EQ(p->getValue(), QVariant(0));
        EXPECT_EQ(p->getMinBound(), QVariant(0));
        EXPECT_EQ(p->getMaxBound(), QVariant(1));
        p->setValue(5);
        EXPECT_EQ(p->store(), nullptr);
    }
}

TEST_F(DataProviderFixture, DataProviderOverAMissingAttributeFailsToConstruct)
{
    EXPECT_EQ(testsupport::errorOf([&] { provider("missing"); }), "Wrong property name: missing");
}

TEST(DataProviderQObj, FollowsAPlainProperty)
{
    ToolbarPresenter toolbar;
    DataProviderQObj tab(&toolbar, QStringLiteral("currentTab"));
    tab.setupTransformer();
    QSignalSpy changed(&tab, &DataProviderQObj::valueChanged);
    tab.setValue(2);
    EXPECT_EQ(toolbar.currentTab(), 2);
    EXPECT_EQ(tab.getValue(), QVariant(2));
    // One write gives one signal, although the property has a change signal of its own.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tab.getUnits(), QStringLiteral("??"));
}

namespace {

// Has a readable property without a change signal, which a provider cannot follow. Q_OBJECT in a
// source file is the reason for the .moc include at the end.
class NoNotify : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int fixed READ fixed CONSTANT)
public:
    int fixed() const { return 1; }
};

} // namespace

TEST(DataProviderQObj, WrongNamesThrow)
{
    ToolbarPresenter toolbar;
    NoNotify plain;
    // An unknown property fails on its name. "fixed" does exist, but has no signal to connect to,
    // so the error concerns the method instead.
    EXPECT_EQ(testsupport::errorOf([&] { DataProviderQObj(&toolbar, QStringLiteral("nothing")); }),
              "Wrong property name");
    EXPECT_EQ(testsupport::errorOf([&] { DataProviderQObj(&plain, QStringLiteral("fixed")); }),
              "Wrong method name");
    EXPECT_EQ(toolbox::qt::ui::getPropertySignalSignature(&toolbar, QStringLiteral("currentTab")),
              QStringLiteral("currentTabChanged()"));
    // The signature lookup itself does not throw for a property without a signal; it returns an
    // empty string.
    EXPECT_EQ(toolbox::qt::ui::getPropertySignalSignature(&plain, QStringLiteral("fixed")), QString());
    EXPECT_EQ(testsupport::errorOf([&] { toolbox::qt::ui::getSignal(&toolbar, QStringLiteral("nope()")); }),
              "Wrong method name");
    // The signature is normalized before the lookup, so extra spaces do no harm.
    EXPECT_TRUE(toolbox::qt::ui::getSignal(&toolbar, QStringLiteral(" currentTabChanged ( ) ")).isValid());
}

#include "DataProviderTest.moc"
