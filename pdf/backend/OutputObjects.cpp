/*
 * Makes the objects that pages of one output document have in common and finds them again by
 * value. Each lookup builds a key from the value, searches a map and writes a new indirect object
 * into the document only on a miss, so equal values end up as one object. XObjects work the other
 * way round: the caller brings the object, and it gets a name in a single dictionary that all
 * pages can use.
 */
#include "pdf/backend/OutputObjects.h"

#include "pdf/ColorSpace.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/backend/Converter.h"

#include <QDataStream>

namespace pdf::backend {

namespace {

constexpr std::size_t recentColorSpaces = 16;

// Serialises the colour space to bytes, which serve as the map key: separate objects with the same
// content then share one entry.
QByteArray storedForm(const pdf::ColorSpace& colorSpace)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << colorSpace.data();
    return bytes;
}

} // namespace

OutputObjects::OutputObjects(std::shared_ptr<QPDF> document) : m_document(std::move(document))
{
    // The stored form of PDF values needs their stream operators.
    pdf::registerMetaTypes();
}

OutputObjects::~OutputObjects() = default;

QPDFObjectHandle OutputObjects::colorSpace(const std::shared_ptr<pdf::ColorSpace>& colorSpace)
{
    if (!colorSpace)
        return QPDFObjectHandle::newNull();
    // Compares pointers, not values. The list holds a shared pointer to each space, so an address
    // in it cannot be taken over by another colour space.
    for (const auto& [space, object] : m_recent)
        if (space == colorSpace)
            return object;

    const QByteArray key = storedForm(*colorSpace);
    auto found = m_colorSpaces.find(key);
    // The conversion runs before anything is inserted, so a value that throws leaves no entry
    // behind.
    if (found == m_colorSpaces.end())
        found = m_colorSpaces
                    .emplace(key, converter::convertColorSpace(m_document, colorSpace))
                    .first;
    // The oldest entry makes room: with 16 held, a 17th pushes out the first. Its object stays in
    // m_colorSpaces and is found there by value.
    if (m_recent.size() == recentColorSpaces)
        m_recent.erase(m_recent.begin());
    m_recent.emplace_back(colorSpace, found->second);
    return found->second;
}

QPDFObjectHandle OutputObjects::deviceColorSpace(const std::string& name)
{
    auto found = m_devices.find(name);
    if (found == m_devices.end())
        found = m_devices
                    .emplace(name, m_document->makeIndirectObject(QPDFObjectHandle::newName(name)))
                    .first;
    return found->second;
}

QPDFObjectHandle OutputObjects::iccColorSpace(const QByteArray& profile, int components,
                                              const std::string& alternate)
{
    const auto key = std::make_pair(components, profile);
    auto found = m_profiles.find(key);
    if (found != m_profiles.end())
        return found->second;
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(
        m_document.get(), std::string(profile.constData(), static_cast<size_t>(profile.size())));
    // The handle refers to the stream's own dictionary, so the keys set through it land in the
    // stream.
    QPDFObjectHandle dictionary = stream.getDict();
    dictionary.replaceKey("/N", QPDFObjectHandle::newInteger(components));
    dictionary.replaceKey("/Alternate", QPDFObjectHandle::newName(alternate));
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(QPDFObjectHandle::newName("/ICCBased"));
    array.appendItem(stream);
    return m_profiles.emplace(key, m_document->makeIndirectObject(array)).first->second;
}

QPDFObjectHandle OutputObjects::extGState(const GraphicsDataEx& state)
{
    auto found = m_extGStates.find(state);
    if (found == m_extGStates.end())
        found = m_extGStates
                    .emplace(state, m_document->makeIndirectObject(state.makeDictionary()))
                    .first;
    return found->second;
}

QPDFObjectHandle OutputObjects::sharedResources(QPDFObjectHandle resources)
{
    // The entries name indirect objects only, so the text is short and identifies the value.
    const std::string key = resources.unparse();
    auto found = m_resources.find(key);
    if (found == m_resources.end())
        found = m_resources.emplace(key, m_document->makeIndirectObject(resources)).first;
    return found->second;
}

// Created on the first request; until then the handle is uninitialised.
QPDFObjectHandle OutputObjects::xobjects()
{
    if (!m_xobjects.isInitialized())
        m_xobjects = m_document->makeIndirectObject(QPDFObjectHandle::newDictionary());
    return m_xobjects;
}

// The object must be indirect: its object and generation number is the key, and direct objects all
// report 0 0. The returned name has no slash, though the dictionary key does; the first one is
// "FXX1".
std::string OutputObjects::xobjectName(QPDFObjectHandle object)
{
    const QPDFObjGen id = object.getObjGen();
    auto found = m_xobjectNames.find(id);
    if (found != m_xobjectNames.end())
        return found->second;
    const std::string name = "FXX" + std::to_string(++m_numberedXObjects);
    xobjects().replaceKey("/" + name, object);
    m_xobjectNames.emplace(id, name);
    return name;
}

// An object that already has a name keeps it, and the name passed in is then ignored, so use the
// returned one.
std::string OutputObjects::xobjectName(QPDFObjectHandle object, const std::string& name)
{
    const QPDFObjGen id = object.getObjGen();
    auto found = m_xobjectNames.find(id);
    if (found != m_xobjectNames.end())
        return found->second;
    xobjects().replaceKey("/" + name, object);
    m_xobjectNames.emplace(id, name);
    return name;
}

} // namespace pdf::backend
