#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>

namespace pdf {
class ColorSpace;
class Stream;
} // namespace pdf

// The one place where the program's PDF values (QVariant trees of numbers, strings, pdf::Name,
// pdf::Reference, pdf::Stream, lists and maps) meet qpdf's objects. Stream data is never encoded
// or decoded. The caller holds the target document's backend lock.
//
// Writing throws std::runtime_error "Unsupported QVariant type" for a value of another Qt type
// (nothing already written is taken back). Reading throws std::runtime_error "Unsupported
// CPDF_Object type" for an object that is not a PDF value, and refuses an object that contains
// itself through references and one nested deeper than the record reader accepts
// (VariantUtils::kMaxReadDepth levels, counted as it counts them), so every value read here can
// be stored and read back.
namespace pdf::backend::converter {

// Writes every entry of `map` into `dictionary` (keys without the slash), in key order.
void convertDictionary(std::shared_ptr<QPDF> document, QPDFObjectHandle dictionary,
                       const QMap<QString, QVariant>& map);
// A new indirect stream of `document` with the stream's bytes as they are and its dictionary.
QPDFObjectHandle convertStream(std::shared_ptr<QPDF> document,
                               const std::shared_ptr<pdf::Stream>& stream);
// The colour space's value written as a new indirect object (a name object for the device
// spaces, an array otherwise); a null object for an invalid value. Every call makes new objects.
QPDFObjectHandle convertColorSpace(std::shared_ptr<QPDF> document,
                                   const std::shared_ptr<pdf::ColorSpace>& colorSpace);

// The stream read back: raw (still encoded) bytes and its dictionary.
std::shared_ptr<pdf::Stream> convertStream(QPDFObjectHandle stream);
// The dictionary read back.
QMap<QString, QVariant> convertDictionary(QPDFObjectHandle dictionary);
// A new colour space whose value is `object` read back. The object itself is read, also when it
// is an indirect object, so the value is never wrapped in a pdf::Reference; references inside it
// are resolved in place.
std::shared_ptr<pdf::ColorSpace> convertColorSpace(QPDFObjectHandle object);

// Reads one object. An indirect handle stands for a reference: its target is read and wrapped
// with pdf::Reference::variant; an unresolvable reference reads as an invalid QVariant.
// Numbers read as float, strings as UTF-8 up to the first zero byte; references inside arrays
// and dictionaries are resolved in place.
QVariant convertObjectToVariant(QPDFObjectHandle object);

// Operators that say where a converted value is placed.
namespace to_qpdf {

struct BaseOperator
{
    explicit BaseOperator(std::shared_ptr<QPDF> target) : document(std::move(target)) {}
    virtual ~BaseOperator() = default;

    // Set by a pdf::Reference: the one value it holds is made an indirect object.
    bool indirect = false;
    std::shared_ptr<QPDF> document;
    // Nesting of the value being written; bounds self-containing values.
    int depth = 0;
};

// One dictionary entry.
struct DictionaryOperator : BaseOperator
{
    DictionaryOperator(std::shared_ptr<QPDF> target, QPDFObjectHandle dictionary, std::string key)
        : BaseOperator(std::move(target)), dictionary(std::move(dictionary)), key(std::move(key))
    {
    }
    QPDFObjectHandle dictionary;
    std::string key; // without the slash
};

// Appends the elements of one array, in order.
struct ArrayOperator : BaseOperator
{
    ArrayOperator(std::shared_ptr<QPDF> target, QPDFObjectHandle array)
        : BaseOperator(std::move(target)), array(std::move(array))
    {
    }
    QPDFObjectHandle array;
};

// One value as a new indirect object of the document.
struct DocumentOperator : BaseOperator
{
    using BaseOperator::BaseOperator;
    QPDFObjectHandle result; // uninitialised until a value was written
};

void putIntoDictionary(DictionaryOperator& op, const QVariant& value);
void putIntoArray(ArrayOperator& op, const QVariant& value);
void putAsIndirect(DocumentOperator& op, const QVariant& value);

} // namespace to_qpdf

} // namespace pdf::backend::converter
