#include "pdf/VariantUtils.h"

#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cmath>

namespace pdf {

namespace {

thread_local int t_readDepth = 0;

class ReadDepthGuard
{
public:
    ReadDepthGuard() { ++t_readDepth; }
    ~ReadDepthGuard() { --t_readDepth; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

// What readValue reads itself; everything else is a leaf for Qt's reader.
enum class eNested
{
    None,
    List,
    Map,
    Hash,
    Reference,
    Stream,
};

// Qt 5's variant header: type id, null flag, and for a type known by name the name's length
// (terminating zero included) and bytes.
constexpr int kHeaderSize = 5;
constexpr int kLongestNestedName = 32;

quint32 number(const QDataStream& stream, const QByteArray& bytes, int offset)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
    return stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(data)
                                                        : qFromLittleEndian<quint32>(data);
}

// The kind of the next variant in the stream and the size of its header, without reading it.
eNested peekNested(QDataStream& stream, int& headerSize)
{
    QIODevice* device = stream.device();
    if (!device || stream.version() < QDataStream::Qt_5_0)
        return eNested::None;
    const QByteArray head = device->peek(kHeaderSize + 4);
    if (head.size() < kHeaderSize)
        return eNested::None;
    const quint32 id = number(stream, head, 0);
    headerSize = kHeaderSize;
    switch (id) {
    case QMetaType::QVariantList:
        return eNested::List;
    case QMetaType::QVariantMap:
        return eNested::Map;
    case QMetaType::QVariantHash:
        return eNested::Hash;
    case QMetaType::User:
        break;
    default:
        return eNested::None;
    }
    if (head.size() < kHeaderSize + 4)
        return eNested::None;
    const quint32 nameSize = number(stream, head, kHeaderSize);
    if (nameSize == 0 || nameSize > kLongestNestedName)
        return eNested::None;
    const QByteArray withName = device->peek(kHeaderSize + 4 + int(nameSize));
    if (withName.size() < kHeaderSize + 4 + int(nameSize))
        return eNested::None;
    const QByteArray name = withName.mid(kHeaderSize + 4, int(nameSize) - 1);
    headerSize = kHeaderSize + 4 + int(nameSize);
    if (name == QMetaType::typeName(qMetaTypeId<ReferencePtr>()))
        return eNested::Reference;
    if (name == QMetaType::typeName(qMetaTypeId<StreamPtr>()))
        return eNested::Stream;
    return eNested::None;
}

// Maps and hashes share their stream form: a count, then key and value pairs. As with Qt's
// readers, a failed read leaves the container empty.
template <typename Container>
Container readKeyed(QDataStream& stream)
{
    Container container;
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            break;
        QVariant value = VariantUtils::readValue(stream);
        if (stream.status() != QDataStream::Ok)
            break;
        container.insert(key, value);
    }
    if (stream.status() != QDataStream::Ok)
        container.clear();
    return container;
}

QVariantList readList(QDataStream& stream)
{
    // No reserve: the count is untrusted.
    QVariantList list;
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QVariant value = VariantUtils::readValue(stream);
        if (stream.status() != QDataStream::Ok)
            break;
        list.append(value);
    }
    if (stream.status() != QDataStream::Ok)
        list.clear();
    return list;
}

} // namespace

QVariant VariantUtils::readValue(QDataStream& stream)
{
    const ReadDepthGuard guard;
    if (t_readDepth > kMaxReadDepth) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return QVariant();
    }

    int headerSize = 0;
    const eNested kind = peekNested(stream, headerSize);
    if (kind == eNested::None) {
        QVariant value;
        stream >> value;
        return value;
    }
    stream.skipRawData(headerSize);
    switch (kind) {
    case eNested::List:
        return readList(stream);
    case eNested::Map:
        return readKeyed<QVariantMap>(stream);
    case eNested::Hash:
        return readKeyed<QVariantHash>(stream);
    case eNested::Reference: {
        ReferencePtr reference;
        stream >> reference;
        return QVariant::fromValue(reference);
    }
    case eNested::Stream: {
        StreamPtr pdfStream;
        stream >> pdfStream;
        return QVariant::fromValue(pdfStream);
    }
    case eNested::None:
        break;
    }
    return QVariant();
}

bool VariantUtils::areEqual(QVariant a, QVariant b)
{
    a = Reference::dereference(a);
    b = Reference::dereference(b);

    if (a.userType() != b.userType()) {
        // A failed conversion leaves a cleared value of the target type, which would compare
        // equal to that type's zero ("abc" against 0); such values are unequal.
        if (b.canConvert(a.userType())) {
            if (!b.convert(a.userType()))
                return false;
        } else if (a.canConvert(b.userType())) {
            if (!a.convert(b.userType()))
                return false;
        } else {
            return false;
        }
    }

    if (a.isNull())
        return true;

    if (Name::isName(a))
        return Name::qString(a) == Name::qString(b);

    if (Stream::isStream(a)) {
        const auto sa = a.value<StreamPtr>();
        const auto sb = b.value<StreamPtr>();
        if (!sa || !sb)
            return sa == sb;
        return *sa == *sb;
    }

    switch (a.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::fabs(a.toFloat() - b.toFloat()) < 1e-4f;
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            const auto other = mb.constFind(it.key());
            if (other == mb.cend() || !areEqual(it.value(), other.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i) {
            if (!areEqual(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace pdf
