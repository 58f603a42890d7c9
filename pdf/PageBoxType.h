#pragma once

namespace pdf {

// Page box kinds; the names are the page dictionary keys.
enum class ePageBoxType : int {
    MediaBox = 0,
    CropBox = 1,
    BleedBox = 2,
    TrimBox = 3,
    ArtBox = 4,
};

// "MediaBox", "CropBox", "BleedBox", "TrimBox" or "ArtBox"; nullptr for any other value.
inline const char* pageBoxKey(ePageBoxType type)
{
    switch (type) {
    case ePageBoxType::MediaBox: return "MediaBox";
    case ePageBoxType::CropBox: return "CropBox";
    case ePageBoxType::BleedBox: return "BleedBox";
    case ePageBoxType::TrimBox: return "TrimBox";
    case ePageBoxType::ArtBox: return "ArtBox";
    }
    return nullptr;
}

} // namespace pdf
