/*
 * Tests the settings store and the recent-files list kept in it. The fixture points QSettings at a
 * temporary folder, builds a Settings object over it and collects the keys that parameterChanged
 * reports, so a test can tell a real change from a repeated write. Restarts are played by
 * destroying the object and building another over the same files, or by writing the file by hand.
 * Typed properties are driven through Qt's meta-object system, which lets one table check key,
 * signals and persistence. The last test also alters process-wide state, such as the environment
 * and the logger's streams.
 */
#include "app/runtime/Settings.h"

#include "app/runtime/RecentFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMetaProperty>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "toolbox/logger/Logger.h"

#include "support/ScopedEnv.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Every test gets a store of its own in a temporary folder, never the user's settings.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // setPath has no effect on QSettings objects that already exist, so it has to come before
        // the Settings object is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        settings = std::make_unique<Settings>();
        connection = QObject::connect(settings.get(), &Settings::parameterChanged,
                                      [this](const QString& key) { changes << key; });
    }

    // A second object over the same files, as after a restart.
    std::unique_ptr<Settings> reopen()
    {
        // Destroying the first object before the second is built gives pending writes the chance
        // to reach the file. The member is null afterwards, so a test goes on with the returned
        // object.
        settings.reset();
        return std::make_unique<Settings>();
    }

    // Declared before the settings object and therefore destroyed after it: the folder is still
    // there when the object goes.
    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    QMetaObject::Connection connection;
    // Keys in the order they were reported; a write that changes nothing adds no entry.
    QStringList changes;
};

} // namespace

TEST_F(SettingsTest, GetReturnsDefaultUntilSetAndSetEmitsOnlyOnChange)
{
    EXPECT_EQ(settings->get("OutputFile/OutputFileSuffix", "_Generated").toString(), "_Generated");
    settings->set("OutputFile/OutputFileSuffix", QStringLiteral("_Out"));
    EXPECT_EQ(settings->get("OutputFile/OutputFileSuffix", "_Generated").toString(), "_Out");
    // The same value again. The single entry expected below covers both writes, and also shows
    // that passing a default to get stores nothing.
    settings->set("OutputFile/OutputFileSuffix", QStringLiteral("_Out"));
    EXPECT_EQ(changes, QStringList({"OutputFile/OutputFileSuffix"}));
}

TEST_F(SettingsTest, BooleansAreStoredAsIntegers)
{
    settings->set("CheckForUpdates", false);
    // The default is the opposite of what was written, so a false result can only come from the
    // store.
    const QVariant stored = settings->get("CheckForUpdates", true);
    // The bool given to set is turned into 0 or 1 before it is stored, hence Int and not Bool.
    EXPECT_EQ(stored.type(), QVariant::Int);
    EXPECT_EQ(stored.toInt(), 0);
    settings->set("CheckForUpdates", false);  // the stored 0 equals false
    EXPECT_EQ(changes.size(), 1);
    auto again = reopen();
    EXPECT_FALSE(again->get("CheckForUpdates", true).toBool());
}

// A new process reads the text store back as text; the stored "0" must still equal false.
TEST_F(SettingsTest, BooleansReadBackFromTheFileStillCompareEqual)
{
    // The fixture's object has to be gone before the file is written by hand, or it could still
    // hold or write content of its own.
    settings.reset();
    QFile file(folder.filePath("Velloran/Stubcraft.conf"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("Velloran"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys without a slash belong to the [General] group of an INI file.
    file.write("[General]\nCheckForUpdates=0\nShowDragHint=1\n");
    file.close();

    auto again = std::make_unique<Settings>();
    QStringList changed;
    QObject::connect(again.get(), &Settings::parameterChanged,
                     [&changed](const QString& key) { changed << key; });
    // The stored side is the text "0" and the new side a bool that becomes the number 0. They must
    // be compared by value and not by type, or the first write after each restart would report a
    // change.
    again->set("CheckForUpdates", false);
    again->set("ShowDragHint", true);
    EXPECT_TRUE(changed.isEmpty());
    again->set("CheckForUpdates", true);
    EXPECT_EQ(changed, QStringList({"CheckForUpdates"}));
    EXPECT_EQ(again->get("CheckForUpdates", false).toInt(), 1);
}

namespace {

// A settings object with one property signal, as the typed properties add them.
class SettingsWithSuffix : public Settings
{
    Q_OBJECT
signals:
    // The name is the property name followed by "Changed". set finds the signal at run time from
    // the string "OutputFileSuffix" passed as its third argument, so the class needs its
    // meta-object, which the .moc include below brings in.
    void OutputFileSuffixChanged();
};

} // namespace

TEST_F(SettingsTest, PropertyNameAddsItsChangeSignalAfterParameterChanged)
{
    SettingsWithSuffix withSuffix;
    // Both slots append to this one list, so it shows which signal came first and not just that
    // both came.
    QStringList order;
    QObject::connect(&withSuffix, &Settings::parameterChanged,
                     [&order](const QString& key) { order << key; });
    QObject::connect(&withSuffix, &SettingsWithSuffix::OutputFileSuffixChanged,
                     [&order] { order << "OutputFileSuffixChanged"; });

    withSuffix.set("OutputFile/OutputFileSuffix", QStringLiteral("_Out"), "OutputFileSuffix");
    EXPECT_EQ(order, QStringList({"OutputFile/OutputFileSuffix", "OutputFileSuffixChanged"}));
    withSuffix.set("OutputFile/OutputFileSuffix", QStringLiteral("_Out"), "OutputFileSuffix");
    EXPECT_EQ(order.size(), 2) << "an unchanged value emits nothing";
    withSuffix.set("OutputFile/OutputFileSuffix", QStringLiteral("_New"));
    EXPECT_EQ(order, QStringList({"OutputFile/OutputFileSuffix", "OutputFileSuffixChanged",
                                  "OutputFile/OutputFileSuffix"}))
        << "without a property name only parameterChanged";
}

TEST_F(SettingsTest, RecentFilesNewestFirstWithLimit)
{
    EXPECT_TRUE(mruPaths(settings.get()).isEmpty());
    // Adds 0 to 20, which is 21 paths for a list that holds 20. /jobs/0 falls off the end, leaving
    // 20 in front and 1 at the back.
    for (int i = 0; i < 21; ++i)
        addToMru(QStringLiteral("/jobs/%1/card.pdf").arg(i), settings.get());
    QStringList paths = mruPaths(settings.get());
    // Fatal on failure, because front and back need a list that is not empty.
    ASSERT_EQ(paths.size(), 20);
    EXPECT_EQ(paths.front(), "/jobs/20/card.pdf");
    EXPECT_EQ(paths.back(), "/jobs/1/card.pdf") << "the oldest entry is dropped";
    EXPECT_EQ(changes.size(), 21);
    EXPECT_EQ(changes.front(), "mru");

    // A path already in the list moves to the front: the size stays 20 and the path occurs once.
    addToMru("/jobs/5/card.pdf", settings.get());
    paths = mruPaths(settings.get());
    EXPECT_EQ(paths.size(), 20);
    EXPECT_EQ(paths.front(), "/jobs/5/card.pdf");
    EXPECT_EQ(paths.count("/jobs/5/card.pdf"), 1);

    const int before = changes.size();
    // An empty path is ignored before anything is written, so no change is reported.
    addToMru("", settings.get());
    EXPECT_EQ(changes.size(), before);

    removeFromMru("/jobs/5/card.pdf", settings.get());
    EXPECT_FALSE(mruPaths(settings.get()).contains("/jobs/5/card.pdf"));
    EXPECT_EQ(mruPaths(settings.get()).size(), 19);
}

TEST_F(SettingsTest, RecentFilesAreAbsoluteCleanAndSurviveARestart)
{
    // The comma matters because INI files separate list entries with commas; the name must come
    // back as one entry. The folder "sub" need not exist, since ".." is resolved in the text of
    // the path alone.
    const QString relative = QStringLiteral("sub/../card, copy.pdf");
    addToMru(relative, settings.get());
    const QString expected = QDir::cleanPath(QDir::current().absoluteFilePath("card, copy.pdf"));
    EXPECT_EQ(mruPaths(settings.get()), QStringList({expected}));

    // In an INI file a list of one entry looks the same as a plain string, so the reader has to
    // accept both forms.
    auto again = reopen();
    EXPECT_EQ(mruPaths(again.get()), QStringList({expected}))
        << "a one-entry list must read back as a list";
    addToMru("/jobs/other.pdf", again.get());
    auto third = std::make_unique<Settings>();
    EXPECT_EQ(mruPaths(third.get()), QStringList({"/jobs/other.pdf", expected}));
}

TEST_F(SettingsTest, StoredValueKinds)
{
    // A number has no list form and counts as an empty list, not as a path named "42".
    settings->set("mru", 42);
    EXPECT_TRUE(mruPaths(settings.get()).isEmpty());
    // What the INI store gives back for a one-entry list in a new process.
    settings->set("mru", QStringLiteral("/jobs/card.pdf"));
    EXPECT_EQ(mruPaths(settings.get()), QStringList({"/jobs/card.pdf"}));
    settings->set("mru", QStringList());
    EXPECT_TRUE(mruPaths(settings.get()).isEmpty());
}

TEST_F(SettingsTest, TypedDefaultsFromAnEmptyStore)
{
    EXPECT_TRUE(settings->ShowPageNumbers());
    EXPECT_EQ(settings->Measurement(), "inches");
    EXPECT_FALSE(settings->CheckUpdatesDisabled());
    EXPECT_TRUE(settings->CheckForUpdates());
    EXPECT_FALSE(settings->CheckForUpdatesIncludingBetas());
    // A null date stands for "never checked".
    EXPECT_TRUE(settings->LastUpdateChecked().isNull());
    EXPECT_TRUE(settings->MainWindowGeometry().isEmpty());
    EXPECT_TRUE(settings->ShuffleEditorGeometry().isNull());
    EXPECT_EQ(settings->OutputFilePrefix(), "");
    EXPECT_EQ(settings->OutputFileSuffix(), "_Generated");
    EXPECT_EQ(settings->creepCalculatorPaperThickness(),
              toolbox::paper::universal_t(0.1L, toolbox::physical::units::millimeters));
    EXPECT_EQ(settings->creepCalculatorPaperThickness().unit(), toolbox::physical::units::millimeters);
    EXPECT_DOUBLE_EQ(settings->creepCalculatorScale(), 1.0);
    EXPECT_EQ(settings->UpdateEndpointHost(), "");
    EXPECT_EQ(settings->WebsiteHost(), "");
    EXPECT_EQ(settings->measurementUnits(), toolbox::physical::units::inches);
    // Covers all the getters above: falling back to a default must not store that default.
    EXPECT_TRUE(changes.isEmpty()) << "reading writes nothing";
}

// Each typed setter stores under its key and emits parameterChanged, then its own signal.
TEST_F(SettingsTest, TypedSettersEmitBothSignalsAndSurviveARestart)
{
    const QDate date(2026, 12, 1);
    const QRect frame(1, 2, 30, 40);
    // The property name leads to the meta-object entry and the key to the place in the store; they
    // can differ, as for MainWindowGeometry. Each value differs from the default of its property,
    // because a write equal to the current value would emit nothing.
    const struct
    {
        const char* property;
        const char* key;
        QVariant value;
    } rows[] = {
        {"ShowPageNumbers", "showpagenumbers", false},
        {"Measurement", "measurement", QStringLiteral("cm")},
        {"CheckUpdatesDisabled", "CheckUpdatesDisabled", true},
        {"CheckForUpdates", "CheckForUpdates", false},
        {"CheckForUpdatesIncludingBetas", "CheckForUpdatesIncludingBetas", true},
        {"LastUpdateChecked", "LastUpdateChecked", date},
        {"MainWindowGeometry", "MainWindow/MainWindowGeometry", QByteArray("\x01geometry")},
        {"ShuffleEditorGeometry", "ShuffleEditor/ShuffleEditorFrame", frame},
        {"OutputFilePrefix", "OutputFile/OutputFilePrefix", QStringLiteral("Job_")},
        {"OutputFileSuffix", "OutputFile/OutputFileSuffix", QStringLiteral("_Out")},
        {"creepCalculatorScale", "CreepCalculatorScale", 1.5},
        {"UpdateEndpointHost", "UpdateEndpointHost", QStringLiteral("updates.example.org")},
        {"WebsiteHost", "WebsiteHost", QStringLiteral("www.example.org")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        QStringList order;
        const QMetaObject* meta = settings->metaObject();
        // An unknown name gives index -1 and an invalid property, which the assertion catches
        // before it is used.
        const QMetaProperty property = meta->property(meta->indexOfProperty(row.property));
        ASSERT_TRUE(property.isValid());
        // The notify signal is known only by its signature at run time, and a connection by
        // signature needs a slot, not a lambda. The signal therefore deletes this object, and its
        // destruction is what gets recorded.
        auto* recorder = new QObject;
        QObject::connect(settings.get(), &Settings::parameterChanged, recorder,
                         [&order](const QString& key) { order << key; });
        // The SIGNAL macro puts the digit 2 before a signature; a connection made from a string
        // needs the same prefix.
        const QByteArray signal = QByteArray("2") + property.notifySignal().methodSignature();
        QObject::connect(settings.get(), signal.constData(), recorder, SLOT(deleteLater()));
        QObject::connect(recorder, &QObject::destroyed, [&order] { order << "property signal"; });

        ASSERT_TRUE(property.write(settings.get(), row.value));
        // deleteLater only posts an event and no event loop runs here, so the event is delivered
        // by hand. Without this the second entry would be missing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(order, QStringList({row.key, "property signal"}));
        EXPECT_EQ(property.read(settings.get()), row.value);
    }
    auto again = reopen();
    const QMetaObject* meta = again->metaObject();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        EXPECT_EQ(meta->property(meta->indexOfProperty(row.property)).read(again.get()), row.value);
    }
    // toInt fits both forms the value can have after a restart, the number 0 and the text "0".
    EXPECT_EQ(again->get("CheckForUpdates").toInt(), 0) << "booleans are stored as integers";
}

TEST_F(SettingsTest, MeasurementUnitsFollowTheSettingAndFallBack)
{
    using namespace toolbox::physical::units;
    // Written by key and not through the typed setter; measurementUnits has to follow both ways.
    settings->set("measurement", QStringLiteral("mm"));
    EXPECT_EQ(changes, QStringList({"measurement"}));
    EXPECT_EQ(settings->measurementUnits(), millimeters);
    settings->setMeasurement("points");
    EXPECT_EQ(settings->measurementUnits(), points);
    // An unknown unit name makes measurementUnits return the default unit, while parseUnitName
    // throws on the same text.
    settings->set("measurement", QStringLiteral("feet"));
    EXPECT_EQ(settings->measurementUnits(), Settings::defaultMeasurementUnit);
    EXPECT_THROW(parseUnitName("feet"), std::runtime_error) << "the parser itself still throws";
    settings->set("measurement", QStringLiteral("cm"));
    EXPECT_EQ(settings->measurementUnits(), centimeters) << "writing the key drops the cache";
}

TEST_F(SettingsTest, StoredValuesOfAnotherTypeAreConverted)
{
    settings->set("CheckForUpdates", QStringLiteral("0"));
    EXPECT_FALSE(settings->CheckForUpdates());
    settings->set("CreepCalculatorScale", QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(settings->creepCalculatorScale(), 2.5);
    // The default of 1.0 applies only when the key is absent. Text that is present but is no
    // number gives 0.0.
    settings->set("CreepCalculatorScale", QStringLiteral("wide"));
    EXPECT_DOUBLE_EQ(settings->creepCalculatorScale(), 0.0) << "unconvertible gives the empty value";
    settings->set("LastUpdateChecked", QStringLiteral("not a date"));
    EXPECT_TRUE(settings->LastUpdateChecked().isNull());
    // Thickness is stored as text, a number and a unit joined by an underscore: "2_mm" reads as 2
    // millimetres.
    settings->set("CreepCalculatorPaperThickness", QStringLiteral("2_mm"));
    EXPECT_EQ(settings->creepCalculatorPaperThickness(),
              toolbox::paper::universal_t(2.0L, toolbox::physical::units::millimeters));
}

#include "SettingsTest.moc"

namespace {

using testsupport::ScopedEnv;

// The search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// A store that cannot keep settings says so once, naming the file and the reason; Qt itself
// would lose them silently at exit.
TEST_F(SettingsTest, StoreThatCannotKeepSettingsIsLoggedOnce)
{
    // A plain file where a folder is needed: no settings folder can be created below it.
    QFile plainFile(folder.filePath("a-file"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    // The reverse case, a folder at the very path where the settings file should be.
    ASSERT_TRUE(QDir(folder.path()).mkpath("file-is-a-folder/Velloran/Stubcraft.conf"));

    const struct
    {
        const char* name;
        QString store;  // the settings folder
        // nullopt removes the variable and "" sets it to nothing; both must give the same reason.
        std::optional<std::string> home;
        std::string reason;  // empty: no warning
    } rows[] = {
        {"healthy store", folder.filePath("fine"), std::string("/home/someone"), ""},
        {"folder below a plain file", folder.filePath("a-file/below"), std::string("/home/someone"),
         "the file or its folder cannot be written"},
        {"settings file is a folder", folder.filePath("file-is-a-folder"), std::string("/home/someone"),
         "the file or its folder cannot be written"},
        {"HOME unset", folder.filePath("no-home"), std::nullopt, "HOME is not set"},
        {"HOME empty", folder.filePath("no-home"), std::string(""), "HOME is not set"},
    };
    // Qt prefers XDG_CONFIG_HOME to HOME when it looks for the user's configuration folder, so a
    // value from the surrounding environment must not play a part in the HOME rows.
    const ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedEnv home("HOME", row.home);
        std::ostringstream log;
        // The streams are set before the object is built, so a warning is caught whether it comes
        // from construction or from a write.
        toolbox::logger::instance().setConsoleStreams(&log, &log);
        settings.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, row.store);
        settings = std::make_unique<Settings>();
        settings->set("a", 1);
        // A second write to the same store must not repeat the warning.
        settings->set("b", 2);
        // Detached before `log` goes out of scope, or the logger would keep a pointer to a dead
        // stream.
        toolbox::logger::instance().setConsoleStreams(nullptr, nullptr);

        const std::string text = log.str();
        if (row.reason.empty()) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_EQ(countOf(text, "Settings may not be kept"), 1) << text;
        const std::string expected = "WARNING:     Settings may not be kept: " + row.reason + " (settings file '" +
                                     (row.store + "/Velloran/Stubcraft.conf").toStdString() + "')\n";
        EXPECT_EQ(text, expected);
    }
    // The object over the last row's store goes first; then the path returns to the fixture's
    // folder.
    settings.reset();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
}
