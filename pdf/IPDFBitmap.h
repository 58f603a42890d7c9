#pragma once

class QImage;

namespace pdf {

// Pixels handed out by a drawing context or made by the library (held by std::shared_ptr).
class IPDFBitmap
{
public:
    // The pixels; valid as long as the bitmap lives.
    virtual const QImage& getImage() = 0;
    virtual ~IPDFBitmap() = default;
    virtual int width() = 0;
    virtual int height() = 0;
};

} // namespace pdf
