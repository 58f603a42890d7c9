#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Settings::instance() and everything that reads it (the service locator, output naming, the
// editor's measurement unit) must never see the user's own settings: a test program that links
// this file keeps its store in a scratch folder.
class PrivateSettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    }

private:
    QTemporaryDir folder;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateSettingsEnvironment);

} // namespace
