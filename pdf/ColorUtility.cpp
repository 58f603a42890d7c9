#include "pdf/ColorUtility.h"

#include <stdexcept>

namespace pdf {

namespace {

const char* const kFamilyNames[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB", "Lab",
                                    "ICCBased", "DeviceN", "Indexed", "Separation", "Pattern"};

} // namespace

eColorSpaceType ColorUtility::colorSpaceTypeFromString(const std::string& name)
{
    static const eColorSpaceType parsed[] = {eColorSpaceType::DeviceGray, eColorSpaceType::DeviceRGB,
                                             eColorSpaceType::DeviceCMYK, eColorSpaceType::CalGray,
                                             eColorSpaceType::CalRGB,     eColorSpaceType::Lab,
                                             eColorSpaceType::ICCBased,   eColorSpaceType::Separation};
    for (eColorSpaceType type : parsed) {
        if (name == kFamilyNames[static_cast<int>(type)])
            return type;
    }
    throw std::runtime_error("Unsupported color space type.");
}

std::string ColorUtility::colorSpaceTypeString(eColorSpaceType type)
{
    const auto index = static_cast<unsigned>(type);
    if (index >= sizeof(kFamilyNames) / sizeof(kFamilyNames[0]))
        throw std::runtime_error("Unsupported color space type.");
    return kFamilyNames[index];
}

} // namespace pdf
