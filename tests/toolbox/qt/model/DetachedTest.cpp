#include "toolbox/qt/model/Detached.h"

#include "TestModels.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/Silencer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace toolbox::qt::model;

TEST(Detached, NoUndoButSilencerWorks)
{
    testmodels::registerTestModels();
    Document& document = detached::instance().document;
    EXPECT_EQ(&detached::instance(), &detached::instance());
    EXPECT_FALSE(document.isUndoEnabled());
    EXPECT_THROW(document.guardedUndoGrouping("x"), std::runtime_error);
    {
        auto quiet = document.silencer();
        EXPECT_FALSE(document.isUndoEnabled());
    }
    EXPECT_FALSE(document.isUndoEnabled());
}

// Eight threads build, change, copy and drop models in the detached document at once. Run under
// a sanitizer build (STUBCRAFT_SANITIZE=thread or address) to check the locking.
TEST(Detached, ConcurrentUse)
{
    testmodels::registerTestModels();
    detached& shared = detached::instance();
    constexpr int threads = 8;
    constexpr int rounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                for (int round = 0; round < rounds; ++round) {
                    std::shared_ptr<testmodels::Tree> tree;
                    {
                        std::lock_guard<std::mutex> lock(shared.mutex);
                        tree = testmodels::make<testmodels::Tree>(&shared.document, "testmodels::Tree");
                    }
                    tree->set_dataProperty("size", 1 + (t + round) % 9);
                    testmodels::LeafList* list = tree->branch()->leaves();
                    for (int i = 0; i < 3; ++i) {
                        std::shared_ptr<DataStore> leaf;
                        {
                            std::lock_guard<std::mutex> lock(shared.mutex);
                            leaf = shared.document.construct("testmodels::Leaf");
                        }
                        leaf->set_dataProperty("count", i);
                        list->append(leaf);
                    }
                    if (tree->asSmartPtr() != tree)
                        ++failures;
                    auto copy = copyStoreIntoDocument(&shared.document, tree.get());
                    if (copy->serialize() != tree->serialize())
                        ++failures;
                    auto image = makeModel<ImageObject>(&shared.document);
                    image->set_image(QImage(2, 2, QImage::Format_RGB32));
                    list->erase(0, 2);
                    if (list->count() != 1)
                        ++failures;
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
}

// A model built on a worker that has ended is changed on the GUI thread: its own change signal
// must reach a GUI-thread receiver there and then, and QML may bind to it (it lives in the GUI
// thread).
TEST(Detached, ModelBuiltOnAWorkerNotifiesTheGuiThread)
{
    testmodels::registerTestModels();
    detached& shared = detached::instance();
    std::shared_ptr<testmodels::Leaf> leaf;
    std::thread worker([&] {
        std::lock_guard<std::mutex> lock(shared.mutex);
        leaf = testmodels::make<testmodels::Leaf>(&shared.document, "testmodels::Leaf");
    });
    worker.join();
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->thread(), QThread::currentThread());

    QObject receiver;
    int own = 0;
    int generic = 0;
    QObject::connect(leaf.get(), &testmodels::Leaf::countChanged, &receiver, [&] { ++own; });
    QObject::connect(leaf.get(), &DataStore::dataPropertyChanged, &receiver, [&] { ++generic; });
    leaf->set_dataProperty("count", 7);
    EXPECT_EQ(generic, 1);
    EXPECT_EQ(own, 1);
}
