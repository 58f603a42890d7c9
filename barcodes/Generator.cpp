#include "barcodes/Generator.h"

#include "barcodes/IGenerator.h"

namespace BarcodesLib {

Generator::Generator(const std::string& id, const std::string& name,
                     std::function<std::shared_ptr<IGenerator>()> creator)
    : id(id)
    , name(name)
    , creator(std::move(creator))
{
}

bool Generator::operator<(const Generator& other) const
{
    // char_traits<char> compares as unsigned char, which is the order wanted here.
    return name.compare(other.name) < 0;
}

} // namespace BarcodesLib
