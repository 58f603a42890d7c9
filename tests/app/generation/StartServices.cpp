#include "GenerationTestSupport.h"

#include "app/generation/DocumentServices.h"
#include "app/generation/PdfServices.h"
#include "app/model/MetaTypes.h"

#include <gtest/gtest.h>

namespace generationtest {

// Shuts the services down when the tests end, as the application does before it exits: cached
// documents must not wait for static destruction, which may come after the PDF library's own.
class ServicesEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { PdfServices::instance().shutdown(); }
};

void startServices()
{
    static const bool started = [] {
        app::model::registerMetaTypes();
        installDocumentServices();
        PdfServices::instance().initLibrary();
        ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);
        return true;
    }();
    (void)started;
}

} // namespace generationtest
