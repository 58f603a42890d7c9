#pragma once

#include "barcodes/Generator.h"

#include <memory>
#include <string>
#include <vector>

namespace BarcodesLib {

class IGenerator;

// The registry of the library's generators, sorted by display name. Filled once in the
// constructor and only read afterwards, so create(), all() and id2name() may run on several
// threads at once. Generators it creates belong to the callers and may outlive the factory.
class GeneratorsFactory
{
public:
    GeneratorsFactory();

    // A new generator for `id` (exact match, no trimming or case folding), or an empty pointer.
    std::shared_ptr<IGenerator> create(const std::string& id) const;
    // The registry in display-name order.
    const std::vector<Generator>& all() const;
    // The display name registered for `id`, or an empty string.
    std::string id2name(const std::string& id) const;

private:
    template <class T>
    void add();
    const Generator* find(const std::string& id) const;

    std::vector<Generator> m_generators;
};

} // namespace BarcodesLib
