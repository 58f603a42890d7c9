#pragma once

#include <memory>

namespace toolbox::qt::model {

class DataStore;

// Checks one model of a document's tree (Document::validate).
class IDataStoreSupervisor
{
public:
    virtual ~IDataStoreSupervisor() = default;
    virtual void validate(std::shared_ptr<DataStore> model) = 0;
};

} // namespace toolbox::qt::model
