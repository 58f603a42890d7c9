#include "PdfFuzzSupport.h"

#include "pdf/Color.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"
#include "pdf/backend/Library.h"
#include "pdf/IPDFOStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>

// The first byte picks how the rest reaches the colour reader: a colour record in a data
// stream, its base64 text (the clipboard's form), a QVariant written by a project file, or the
// text converter of the meta type. A colour that reads as valid must write a record that reads
// back as valid and then writes the same record again, and must either be drawn by the writer
// or be refused with an exception.

namespace {

bool holdsHash(const QVariant& value, int depth = 0)
{
    if (depth > 100)
        return false;
    if (value.userType() == QMetaType::QVariantHash)
        return true;
    if (value.userType() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            if (holdsHash(item, depth + 1))
                return true;
    }
    if (value.userType() == QMetaType::QVariantMap) {
        for (const QVariant& item : value.toMap())
            if (holdsHash(item, depth + 1))
                return true;
    }
    if (const auto reference = value.value<pdf::ReferencePtr>())
        return holdsHash(reference->value(), depth + 1);
    if (const auto stream = value.value<pdf::StreamPtr>()) {
        for (const QVariant& item : stream->dictionary())
            if (holdsHash(item, depth + 1))
                return true;
    }
    if (const auto color = value.value<pdf::ColorPtr>())
        return color->colorSpace() && holdsHash(color->colorSpace()->data(), depth + 1);
    return false;
}

void check(const pdf::ColorPtr& color)
{
    if (!color || !color->isValid())
        return;
    (void)color->debugString();

    // A crafted record may carry header bits (a variant's null flag) that are not written back
    // the same way; once written, the record must read back to itself.
    const pdf::ColorPtr written = pdf::Color::fromQString(pdf::Color::asQString(color));
    if (!written->isValid())
        __builtin_trap();
    const QString text = pdf::Color::asQString(written);
    const pdf::ColorPtr again = pdf::Color::fromQString(text);
    if (!again->isValid())
        __builtin_trap();
    // A QVariantHash writes its entries in the order of its buckets, which depends on how the
    // hash was filled (and on the process's hash seed); only such records may differ.
    if (pdf::Color::asQString(again) != text && !holdsHash(written->colorSpace()->data()))
        __builtin_trap();

    try {
        auto writer = pdf::backend::Library().createOStream("MEMORY");
        writer->beginPage({0, 0, 100, 100}, pdf::eRotation::Rotate0);
        pdf::OStreamRectParams rect;
        rect.rect = {10, 10, 90, 90};
        rect.fillColor = color;
        rect.strokeColor = color;
        writer->addRect(rect);
        writer->endPage();
        (void)writer->finalizeAndReturnDocument();
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startPdfFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 4;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    switch (mode) {
    case 0: {
        QDataStream stream(bytes);
        auto color = std::make_shared<pdf::Color>();
        stream >> color;
        check(color);
        break;
    }
    case 1:
        check(pdf::Color::fromQString(QString::fromLatin1(bytes)));
        break;
    case 2: {
        // Qt's own types outside colours (a huge QByteArrayList) may throw std::bad_alloc from
        // Qt's reader; the reader of the whole file deals with that.
        QDataStream stream(bytes);
        QVariant value;
        try {
            value = pdf::VariantUtils::readValue(stream);
        } catch (const std::bad_alloc&) {
            break;
        }
        if (value.userType() == qMetaTypeId<pdf::ColorPtr>())
            check(value.value<pdf::ColorPtr>());
        break;
    }
    default: {
        QVariant value(QString::fromLatin1(bytes.toBase64()));
        if (value.convert(qMetaTypeId<pdf::ColorPtr>()))
            check(value.value<pdf::ColorPtr>());
        break;
    }
    }
    return 0;
}
