#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// The measurement unit and everything else the editor reads from the settings must never come
// from the user's own store: the whole test program keeps its settings in a scratch folder.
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
