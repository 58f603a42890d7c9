#pragma once

#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/VersionHandler.h"

#include <mutex>

namespace toolbox::qt::model {

// The process-wide document without undo, for models that belong to no open document (option
// copies, scratch tables). Made on first use, destroyed at process exit.
//
// Any thread may use it. Hold `mutex` while building a model in it (construct or a make
// function) and release it before filling the model; the model is then the building thread's.
struct detached
{
    // Never upgrades: every map and the program are at version 1.
    class vh : public VersionHandler
    {
    public:
        int documentVersion(const QVariantMap&) const override { return 1; }
        int currentVersion() const override { return 1; }
    };

    static detached& instance();

    std::mutex mutex;
    Document document;

private:
    detached();
};

} // namespace toolbox::qt::model
