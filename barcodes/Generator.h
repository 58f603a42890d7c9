#pragma once

#include <functional>
#include <memory>
#include <string>

namespace BarcodesLib {

class IGenerator;

// One record of the generators registry: the class's id, its display name and a creator that
// makes a new generator with the class's initial settings.
struct Generator
{
    Generator() = default;
    Generator(const std::string& id, const std::string& name, std::function<std::shared_ptr<IGenerator>()> creator);

    // Byte-wise order of the display names, bytes compared as unsigned values; a prefix first.
    bool operator<(const Generator& other) const;

    std::string id;
    std::string name;
    std::function<std::shared_ptr<IGenerator>()> creator;
};

} // namespace BarcodesLib
