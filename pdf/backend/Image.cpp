/*
 * Wraps a JPEG file as a PDF image without decoding its pixels. createJpegXObject reads the header
 * through JpegInfo::read, lets colorSpaceFor pick a colour space among the writer's shared
 * objects, and attaches the bytes through ByteArrayProvider, which qpdf calls later when it needs
 * the data. The header has to come first, because the dictionary entries depend on it.
 */
#include "pdf/backend/Image.h"

#include "pdf/backend/JpegInfo.h"
#include "pdf/backend/OutputObjects.h"
#include "toolbox/logger/Logger.h"

#include <qpdf/Pipeline.hh>

#include <memory>

namespace pdf::backend {

namespace {

// Hands the caller's bytes to qpdf when the document is written; QByteArray shares them.
class ByteArrayProvider : public QPDFObjectHandle::StreamDataProvider
{
public:
    explicit ByteArrayProvider(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // qpdf may ask for the data more than once, so the bytes stay untouched and each call sends
    // the same ones. Without finish() the stages behind the pipeline would not learn that the data
    // has ended.
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        pipeline->write(reinterpret_cast<const unsigned char*>(m_bytes.constData()),
                        static_cast<size_t>(m_bytes.size()));
        pipeline->finish();
    }

private:
    QByteArray m_bytes;
};

const char* deviceSpace(int components)
{
    switch (components) {
    case 1: return "/DeviceGray";
    case 3: return "/DeviceRGB";
    // Four components land here: JpegInfo::read lets only 1, 3 and 4 through.
    default: return "/DeviceCMYK";
    }
}

QPDFObjectHandle colorSpaceFor(OutputObjects& shared, const JpegInfo& info,
                               const QByteArray& profile, const std::string& name)
{
    const char* device = deviceSpace(info.components);
    if (!profile.isEmpty()) {
        // The count 0 of an unusable profile cannot equal 1, 3 or 4, so it leads to the warning
        // just as a CMYK profile (4) on an RGB image (3) does.
        if (Image::iccComponentCount(profile) == info.components)
            return shared.iccColorSpace(profile, info.components, device);
        TOOLBOX_LOG_WARNING << "The ICC profile of the JPEG image '" << name
                            << "' does not describe its " << info.components
                            << " colour components; the image is embedded in "
                            << (device + 1) << " without the profile.";
    }
    return shared.deviceColorSpace(device);
}

} // namespace

int Image::iccComponentCount(const QByteArray& profile)
{
    // The data colour space signature sits at bytes 16 to 19 of the 128-byte header.
    if (profile.size() < 128)
        return 0;
    const QByteArray signature = profile.mid(16, 4);
    if (signature == "GRAY")
        return 1;
    if (signature == "RGB ")
        return 3;
    if (signature == "CMYK")
        return 4;
    return 0;
}

QPDFObjectHandle Image::createJpegXObject(QPDF& document, OutputObjects& shared,
                                          const QByteArray& jpeg, const QByteArray& iccProfile,
                                          const std::string& name)
{
    const JpegInfo info = JpegInfo::read(jpeg, name);

    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(info.width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(info.height));
    dictionary.replaceKey("/ColorSpace", colorSpaceFor(shared, info, iccProfile, name));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(info.bitsPerComponent));
    if (info.components == 4 && info.adobeMarker) {
        // Adobe's programs store four-component data inverted and mark the file as theirs;
        // other writers store the inks as they are.
        QPDFObjectHandle decode = QPDFObjectHandle::newArray();
        // Each pair 1 0 reverses one ink: a sample of 0 decodes to 1 and a sample of 255 to 0.
        for (int i = 0; i < 4; ++i) {
            decode.appendItem(QPDFObjectHandle::newInteger(1));
            decode.appendItem(QPDFObjectHandle::newInteger(0));
        }
        dictionary.replaceKey("/Decode", decode);
    }

    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document);
    QPDFObjectHandle decodeParms = QPDFObjectHandle::newNull();
    // This matters for three components stored as plain RGB, which a reader may otherwise take for
    // YCbCr by default.
    if (!info.colorTransform) {
        decodeParms = QPDFObjectHandle::newDictionary();
        decodeParms.replaceKey("/ColorTransform", QPDFObjectHandle::newInteger(0));
    }
    // The dictionary goes in before the data, because replaceStreamData adds the filter and its
    // parameters to it and a later replaceDict would discard them.
    stream.replaceDict(dictionary);
    stream.replaceStreamData(std::make_shared<ByteArrayProvider>(jpeg),
                             QPDFObjectHandle::newName("/DCTDecode"), decodeParms);
    return stream;
}

} // namespace pdf::backend
