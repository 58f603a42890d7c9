#pragma once

#include "pdf/backend/GraphicsDataEx.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdf {
class ColorSpace;
}

namespace pdf::backend {

// Objects that many pages of one output document share, each written into the document once
// and reused for every equal value: colour spaces of the program's colours, colour spaces of
// images (with their ICC profile streams), graphics-state dictionaries and page resource
// dictionaries. Objects once handed out are never changed. Used by the one thread that writes
// the document; the document outlives it.
class OutputObjects
{
public:
    explicit OutputObjects(std::shared_ptr<QPDF> document);
    ~OutputObjects();

    // The colour space as an indirect object (a name object for the device families); a null
    // object for an invalid value. Values are equal when their stored forms are byte for byte.
    // Throws the converter's std::runtime_error for a value it cannot write.
    QPDFObjectHandle colorSpace(const std::shared_ptr<pdf::ColorSpace>& colorSpace);
    // An indirect name object of a device family (such as "/DeviceRGB").
    QPDFObjectHandle deviceColorSpace(const std::string& name);
    // An indirect [/ICCBased stream] whose stream holds the profile with "N" = `components`
    // and "Alternate" = `alternate` (a device family name).
    QPDFObjectHandle iccColorSpace(const QByteArray& profile, int components,
                                   const std::string& alternate);
    // An indirect ExtGState dictionary of the state (GraphicsDataEx::makeDictionary).
    QPDFObjectHandle extGState(const GraphicsDataEx& state);
    // An indirect dictionary with the entries of `resources` (a direct dictionary whose values
    // are names and dictionaries of indirect objects, as the page content generator makes them).
    QPDFObjectHandle sharedResources(QPDFObjectHandle resources);
    // One indirect XObject dictionary for every page of the output, and the name of `object` in
    // it, made on first use ("FXX" and a number); names are never reused, so the dictionary only
    // grows and pages that place different XObjects still share their resources.
    QPDFObjectHandle xobjects();
    std::string xobjectName(QPDFObjectHandle object);
    // The same with the name given for an object not named yet; the caller keeps names unique
    // (names of the form "FXX" and a number are taken by the call above).
    std::string xobjectName(QPDFObjectHandle object, const std::string& name);

private:
    std::shared_ptr<QPDF> m_document;
    // Colour spaces met last, by identity: the model's colours are shared objects, so most
    // lookups end here without writing the value out.
    std::vector<std::pair<std::shared_ptr<pdf::ColorSpace>, QPDFObjectHandle>> m_recent;
    std::map<QByteArray, QPDFObjectHandle> m_colorSpaces;
    std::map<std::string, QPDFObjectHandle> m_devices;
    std::map<std::pair<int, QByteArray>, QPDFObjectHandle> m_profiles;
    std::unordered_map<GraphicsDataEx, QPDFObjectHandle, GraphicsDataExHash> m_extGStates;
    std::unordered_map<std::string, QPDFObjectHandle> m_resources;
    QPDFObjectHandle m_xobjects;
    std::map<QPDFObjGen, std::string> m_xobjectNames;
    int m_numberedXObjects = 0;
};

} // namespace pdf::backend
