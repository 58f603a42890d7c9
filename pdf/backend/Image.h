#pragma once

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace pdf::backend {

class OutputObjects;

// JPEG files as image XObjects: the file's bytes become the stream data unchanged, under
// /DCTDecode; an ICC profile that fits the image becomes its ICCBased colour space.
class Image
{
public:
    Image() = delete;

    // A new indirect image XObject of `document` holding `jpeg` byte for byte. The colour space
    // is an indirect object taken from `shared` (one per device family, one per profile): the
    // device space of the component count, or an ICCBased space over `iccProfile` when the
    // profile's colour space matches the components; a profile that does not match is left out
    // with a logged warning. Four-component images get "Decode"
    // [1 0 1 0 1 0 1 0] only when they carry Adobe's APP14 marker, whose data is inverted.
    // "DecodeParms" << /ColorTransform 0 >> when the file uses no colour transform. Throws the
    // errors of JpegInfo::read, naming the image by `name`.
    static QPDFObjectHandle createJpegXObject(QPDF& document, OutputObjects& shared,
                                              const QByteArray& jpeg, const QByteArray& iccProfile,
                                              const std::string& name);

    // The number of colour components an ICC profile describes (1, 3 or 4), or 0 for a profile
    // too short to have a header or of another colour space.
    static int iccComponentCount(const QByteArray& profile);
};

} // namespace pdf::backend
