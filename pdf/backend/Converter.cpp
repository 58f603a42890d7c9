/*
 * Converts between QVariant-based PDF values and qpdf objects in both directions. For writing,
 * dispatch picks the qpdf type and place or placeStream puts the result where the operator points,
 * with containers recursing through putIntoDictionary and putIntoArray. For reading, a Reader made
 * for one conversion walks the qpdf object and carries the object count, the nesting level and the
 * set of indirect objects being read. Cycles, unsupported types and excessive size end a
 * conversion with std::runtime_error.
 */
#include "pdf/backend/Converter.h"

#include "pdf/ColorSpace.h"
#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"

#include <qpdf/Buffer.hh>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace pdf::backend::converter {

namespace {

// Values nested deeper than this (a pdf::Reference that holds itself) are refused.
constexpr int maxWriteDepth = 256;
// Objects read for one value; a small shared graph of references can stand for an enormous
// tree, which is refused instead of being expanded.
constexpr std::size_t maxReadObjects = 100000;
// Values read are kept in records whose reader refuses deeper nesting; the same bound keeps
// this reader's recursion short.
constexpr int maxReadDepth = VariantUtils::kMaxReadDepth;

// Cuts at the first zero byte: the bytes a, b, 0, c give "ab".
std::string upToZero(const std::string& text)
{
    const auto zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

std::string upToZero(const QString& text)
{
    return upToZero(text.toStdString());
}

// The shortest fixed-point text that reads back as the same float: PDF has no exponents.
std::string realText(float value)
{
    if (!std::isfinite(value))
        throw std::runtime_error("Unsupported QVariant type");
    // 64 characters are enough for a finite float in this form: the largest has 39 digits, and the
    // tiniest need about 45 decimals.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// --- writing -------------------------------------------------------------------------------

using namespace to_qpdf;

// Places a made object where the operator says and returns the placed object, so that a new
// container can be filled after it was placed.
QPDFObjectHandle place(DictionaryOperator& op, QPDFObjectHandle object)
{
    if (op.indirect) {
        op.indirect = false;
        object = op.document->makeIndirectObject(object);
    }
    const std::string key = "/" + op.key;
    op.dictionary.replaceKey(key, object);
    return object.isIndirect() ? object : op.dictionary.getKey(key);
}

QPDFObjectHandle place(ArrayOperator& op, QPDFObjectHandle object)
{
    if (op.indirect) {
        // Cleared at once because one ArrayOperator serves a whole list; left set, the next plain
        // element would become an indirect object too.
        op.indirect = false;
        object = op.document->makeIndirectObject(object);
    }
    op.array.appendItem(object);
    return object.isIndirect() ? object : op.array.getArrayItem(op.array.getArrayNItems() - 1);
}

QPDFObjectHandle place(DocumentOperator& op, QPDFObjectHandle object)
{
    // There is no container here to hold a direct value, so the object is made indirect whatever
    // the flag says.
    op.indirect = false;
    op.result = op.document->makeIndirectObject(object);
    return op.result;
}

// A stream is always its own indirect object; the operator places a reference to it.
void placeStream(DictionaryOperator& op, QPDFObjectHandle stream)
{
    op.dictionary.replaceKey("/" + op.key, stream);
}

void placeStream(ArrayOperator& op, QPDFObjectHandle stream)
{
    op.array.appendItem(stream);
}

void placeStream(DocumentOperator& op, QPDFObjectHandle stream)
{
    // newStream already gave the stream an object number, so it is kept as it is.
    op.result = stream;
}

// A PDF value whose shared pointer is empty counts as no value.
bool isNullPointer(const QVariant& value)
{
    // dispatch relies on these tests before it dereferences a NamePtr or ReferencePtr.
    if (Stream::isStream(value))
        return !value.value<StreamPtr>();
    if (Name::isName(value))
        return !value.value<NamePtr>();
    if (Reference::isReference(value))
        return !value.value<ReferencePtr>();
    return false;
}

// Follows references first, then writes the value they lead to. A chain of references ends in one
// indirect object: a Reference to a Reference to 5 places a single indirect 5.
template <typename Operator>
void dispatch(Operator& op, QVariant value)
{
    if (op.depth > maxWriteDepth)
        throw std::runtime_error("PDF value is nested too deeply");
    while (true) {
        // Nothing is placed for such a value: a dictionary entry is left out, a list gets no
        // element, and a DocumentOperator keeps its result uninitialised, which convertColorSpace
        // checks for.
        if (value.isNull() || isNullPointer(value)) {
            op.indirect = false;
            return;
        }
        if (Stream::isStream(value)) {
            // A stream is indirect by itself, so a reference around it adds no second object.
            op.indirect = false;
            placeStream(op, convertStream(op.document, value.value<StreamPtr>()));
            return;
        }
        if (Name::isName(value)) {
            place(op, QPDFObjectHandle::newName("/" + upToZero(value.value<NamePtr>()->str())));
            return;
        }
        if (!Reference::isReference(value))
            break;
        op.indirect = true;
        value = value.value<ReferencePtr>()->value();
        if (++op.depth > maxWriteDepth)
            throw std::runtime_error("PDF value is nested too deeply");
    }

    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QChar:
        place(op, QPDFObjectHandle::newInteger(value.toInt()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        place(op, QPDFObjectHandle::newReal(realText(value.toFloat())));
        return;
    case QMetaType::QString:
        place(op, QPDFObjectHandle::newString(upToZero(value.toString())));
        return;
    case QMetaType::QVariantMap: {
        QPDFObjectHandle dictionary = place(op, QPDFObjectHandle::newDictionary());
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            DictionaryOperator entry(op.document, dictionary, upToZero(it.key()));
            entry.depth = op.depth + 1;
            putIntoDictionary(entry, it.value());
        }
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QPDFObjectHandle array = place(op, QPDFObjectHandle::newArray());
        ArrayOperator elements(op.document, array);
        elements.depth = op.depth + 1;
        // toList also turns a QStringList into a list of string variants.
        for (const QVariant& element : value.toList())
            putIntoArray(elements, element);
        return;
    }
    default:
        throw std::runtime_error("Unsupported QVariant type");
    }
}

// --- reading -------------------------------------------------------------------------------

// Counts levels as the record reader does (VariantUtils::readValue): every value is one, a
// reference wrapper one more, and a stream one, its dictionary's values the next.
class Reader
{
public:
    // Only the outermost object can come back as a Reference: lists, dictionaries and streams read
    // their contents through readDirect, which puts referenced values in place.
    QVariant read(QPDFObjectHandle object)
    {
        if (!object.isIndirect())
            return readDirect(object);
        // A reference to nothing reads as a plain null, without a Reference around it.
        if (object.isNull())
            return QVariant();
        // This level is for the wrapper; readDirect adds one for the value, so an indirect number
        // takes two.
        const Level level(*this);
        return Reference::variant(readDirect(object));
    }

    QVariant readDirect(QPDFObjectHandle object)
    {
        // Counts visits, not distinct objects: arrays that each hold the next one twice reach
        // 131071 visits at 17 levels, over the limit, although only 17 objects exist.
        if (++m_count > maxReadObjects)
            throw std::runtime_error("PDF object is too large to read");
        const Level level(*this);
        const bool indirect = object.isIndirect();
        const QPDFObjGen id = object.getObjGen();
        // The set holds just the objects still being read. An object used by two siblings is
        // erased after the first and may be read again, while meeting it inside itself throws.
        // Direct objects have no number of their own to record.
        if (indirect && !m_path.insert(id).second)
            throw std::runtime_error("PDF object refers to itself through references");
        QVariant value = readValue(object);
        if (indirect)
            m_path.erase(id);
        return value;
    }

    std::shared_ptr<Stream> readStream(QPDFObjectHandle stream)
    {
        // The bytes are taken still encoded, and the dictionary read below carries the Filter
        // entry that tells how to decode them.
        const auto buffer = stream.getRawStreamData();
        if (buffer->getSize() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::runtime_error("PDF object is too large to read");
        const QByteArray data(reinterpret_cast<const char*>(buffer->getBuffer()),
                              static_cast<int>(buffer->getSize()));
        return std::make_shared<Stream>(data, readEntries(stream.getDict()));
    }

private:
    struct Level
    {
        // The destructor does not run when this constructor throws, so m_depth stays raised; the
        // Reader is dropped with the exception, and no later read sees it.
        explicit Level(Reader& reader) : depth(reader.m_depth)
        {
            if (++depth > maxReadDepth)
                throw std::runtime_error("PDF object is nested more than " +
                                         std::to_string(maxReadDepth) + " levels deep");
        }
        ~Level() { --depth; }
        int& depth;
    };

    QVariantMap readEntries(QPDFObjectHandle dictionary)
    {
        QVariantMap map;
        // Keys come with their slash, which substr(1) removes: /Type is stored as Type.
        for (auto& item : dictionary.ditems())
            map.insert(QString::fromStdString(upToZero(item.first.substr(1))),
                       readDirect(item.second));
        return map;
    }

    QVariant readValue(QPDFObjectHandle object)
    {
        if (object.isBool())
            return QVariant(object.getBoolValue());
        // Integers become floats like reals, so past 16777216 some whole numbers are rounded:
        // 16777217 reads as 16777216.
        if (object.isInteger())
            return QVariant(static_cast<float>(object.getIntValue()));
        if (object.isReal())
            return QVariant(static_cast<float>(object.getNumericValue()));
        if (object.isString())
            return QVariant(QString::fromStdString(upToZero(object.getStringValue())));
        if (object.isName())
            return Name::variant(Name(object.getName().substr(1)));
        if (object.isArray()) {
            QVariantList list;
            for (auto& item : object.aitems())
                list.append(readDirect(item));
            return list;
        }
        if (object.isDictionary())
            return readEntries(object);
        if (object.isStream())
            return Stream::variant(readStream(object));
        if (object.isNull())
            return QVariant();
        throw std::runtime_error("Unsupported CPDF_Object type");
    }

    std::set<QPDFObjGen> m_path;
    std::size_t m_count = 0;
    int m_depth = 0;
};

} // namespace

namespace to_qpdf {

void putIntoDictionary(DictionaryOperator& op, const QVariant& value)
{
    dispatch(op, value);
}

void putIntoArray(ArrayOperator& op, const QVariant& value)
{
    dispatch(op, value);
}

void putAsIndirect(DocumentOperator& op, const QVariant& value)
{
    dispatch(op, value);
}

} // namespace to_qpdf

void convertDictionary(std::shared_ptr<QPDF> document, QPDFObjectHandle dictionary,
                       const QMap<QString, QVariant>& map)
{
    // Adds to the dictionary instead of replacing its contents: keys missing from the map stay,
    // and a null value leaves an entry already there untouched.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        DictionaryOperator entry(document, dictionary, upToZero(it.key()));
        putIntoDictionary(entry, it.value());
    }
}

QPDFObjectHandle convertStream(std::shared_ptr<QPDF> document,
                               const std::shared_ptr<pdf::Stream>& stream)
{
    QPDFObjectHandle object = QPDFObjectHandle::newStream(document.get());
    const QByteArray& data = stream->data();
    // The data goes in before the entries: with null filter arguments replaceStreamData clears
    // Filter and DecodeParms, so in the other order the values from the stream's own dictionary
    // would be lost.
    object.replaceStreamData(std::string(data.constData(), static_cast<std::size_t>(data.size())),
                             QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    convertDictionary(document, object.getDict(), stream->dictionary());
    return object;
}

QPDFObjectHandle convertColorSpace(std::shared_ptr<QPDF> document,
                                   const std::shared_ptr<pdf::ColorSpace>& colorSpace)
{
    DocumentOperator op(std::move(document));
    if (colorSpace)
        putAsIndirect(op, colorSpace->data());
    // The result is still uninitialised when the colour space is empty or its data is null.
    return op.result.isInitialized() ? op.result : QPDFObjectHandle::newNull();
}

std::shared_ptr<pdf::Stream> convertStream(QPDFObjectHandle stream)
{
    Reader reader;
    // Starts at readStream, so the stream itself takes no level and its dictionary's values are on
    // the first.
    return reader.readStream(stream);
}

QMap<QString, QVariant> convertDictionary(QPDFObjectHandle dictionary)
{
    Reader reader;
    // toMap gives an empty map when the object is not a dictionary.
    return reader.readDirect(dictionary).toMap();
}

std::shared_ptr<pdf::ColorSpace> convertColorSpace(QPDFObjectHandle object)
{
    Reader reader;
    // readDirect looks through an indirect object, so the colour space receives the array or name
    // itself and not a Reference.
    return std::make_shared<pdf::ColorSpace>(reader.readDirect(object));
}

QVariant convertObjectToVariant(QPDFObjectHandle object)
{
    Reader reader;
    // Goes through read, so an indirect object keeps its Reference wrapper here, unlike in the
    // conversions above.
    return reader.read(object);
}

} // namespace pdf::backend::converter
