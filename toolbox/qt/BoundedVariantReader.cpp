#include "toolbox/qt/BoundedVariantReader.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <new>

namespace toolbox::qt {

namespace {

// Qt 5's variant header: type id and null flag, then for a type known by name the name's length
// (terminating zero included) and bytes.
constexpr int kHeaderSize = 5;
constexpr int kNamedHeaderSize = kHeaderSize + 4;
// No registered type has a longer name; a longer one is refused rather than left to Qt.
constexpr int kLongestTypeName = 256;
constexpr quint32 kTruncatedTypeBits = 0xC0000000u;

class LevelGuard
{
public:
    explicit LevelGuard(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~LevelGuard() { --m_depth; }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;

private:
    int& m_depth;
};

struct ModelLeaves
{
    QMutex mutex;
    QSet<int> types{
        QMetaType::UnknownType, QMetaType::Bool,     QMetaType::Int,       QMetaType::UInt,
        QMetaType::LongLong,    QMetaType::ULongLong, QMetaType::Double,   QMetaType::Float,
        QMetaType::QString,     QMetaType::QByteArray, QMetaType::QDate,   QMetaType::QTime,
        QMetaType::QDateTime,   QMetaType::QUrl,      QMetaType::QUuid,
    };
};

ModelLeaves& modelLeaves()
{
    static ModelLeaves leaves;
    return leaves;
}

} // namespace

QSet<int> modelLeafTypes()
{
    ModelLeaves& leaves = modelLeaves();
    const QMutexLocker lock(&leaves.mutex);
    return leaves.types;
}

void addModelLeafType(int type)
{
    ModelLeaves& leaves = modelLeaves();
    const QMutexLocker lock(&leaves.mutex);
    leaves.types.insert(type);
}

BoundedVariantReader::BoundedVariantReader(QDataStream& stream, const Rules& rules, int& depth)
    : m_stream(stream)
    , m_rules(rules)
    , m_depth(depth)
{
}

QVariant BoundedVariantReader::readValue()
{
    const LevelGuard level(m_depth);
    int headerSize = 0;
    int userType = QMetaType::UnknownType;
    const eKind kind = peekKind(headerSize, userType);
    if (kind == eKind::Refused) {
        m_stream.setStatus(QDataStream::ReadCorruptData);
        return QVariant();
    }
    if (kind == eKind::Truncated) {
        m_stream.setStatus(QDataStream::ReadPastEnd);
        return QVariant();
    }
    if (kind == eKind::Leaf) {
        if (m_rules.leavesAreLevels && !enterLevel())
            return QVariant();
        if (isRefusedLeaf(userType)
            || (!m_rules.allowedLeaves.isEmpty() && !m_rules.allowedLeaves.contains(userType))) {
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return QVariant();
        }
        if (!countFits(userType, headerSize)) {
            m_stream.setStatus(QDataStream::ReadPastEnd);
            return QVariant();
        }
        QVariant value;
        try {
            m_stream >> value;
        } catch (const std::bad_alloc&) {
            // Some of Qt's readers size their storage by a stored count before reading.
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return QVariant();
        }
        return value;
    }
    if (!enterLevel())
        return QVariant();
    m_stream.skipRawData(headerSize);
    switch (kind) {
    case eKind::List:
        return readList();
    case eKind::Map:
        return readKeyed<QVariantMap>();
    case eKind::Hash:
        return readKeyed<QVariantHash>();
    case eKind::Wrapper: {
        // Qt streams the inner variant right after the header.
        const QVariant inner = readValue();
        if (m_stream.status() != QDataStream::Ok)
            return QVariant();
        return QVariant(QMetaType::QVariant, &inner);
    }
    case eKind::UserType:
        return m_rules.nestedTypes.value(userType)(m_stream);
    case eKind::Leaf:
    case eKind::Refused:
    case eKind::Truncated:
        break;
    }
    return QVariant();
}

QVariantMap BoundedVariantReader::readMap()
{
    const LevelGuard level(m_depth);
    if (!enterLevel())
        return {};
    return readKeyed<QVariantMap>();
}

bool BoundedVariantReader::enterLevel()
{
    if (m_depth <= m_rules.maxDepth)
        return true;
    m_tooDeep = true;
    m_stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// Maps and hashes share their stream form: a count, then key and value pairs. As with Qt's
// readers, a failed read leaves the container empty.
template <typename Container>
Container BoundedVariantReader::readKeyed()
{
    Container container;
    quint32 count = 0;
    m_stream >> count;
    for (quint32 i = 0; i < count && m_stream.status() == QDataStream::Ok; ++i) {
        QString key;
        m_stream >> key;
        if (m_stream.status() != QDataStream::Ok)
            break;
        QVariant value = readValue();
        if (m_stream.status() != QDataStream::Ok)
            break;
        container.insert(key, value);
    }
    if (m_stream.status() != QDataStream::Ok)
        container.clear();
    return container;
}

QVariantList BoundedVariantReader::readList()
{
    // No reserve: the count is untrusted.
    QVariantList list;
    quint32 count = 0;
    m_stream >> count;
    for (quint32 i = 0; i < count && m_stream.status() == QDataStream::Ok; ++i) {
        QVariant value = readValue();
        if (m_stream.status() != QDataStream::Ok)
            break;
        list.append(value);
    }
    if (m_stream.status() != QDataStream::Ok)
        list.clear();
    return list;
}

// The kind of the next variant and the size of its header, without reading it.
BoundedVariantReader::eKind BoundedVariantReader::peekKind(int& headerSize, int& userType) const
{
    QIODevice* device = m_stream.device();
    if (!device || m_stream.version() < QDataStream::Qt_5_0)
        return eKind::Leaf;
    const QByteArray head = device->peek(kNamedHeaderSize);
    // Qt's reader would build a variant from a partial type id before it fails, and some ids
    // (high bits set) it builds and destroys as different types.
    if (head.size() < kHeaderSize)
        return eKind::Truncated;
    // Qt keeps a variant's type in 30 bits: it reads "0x40000009" as a list, outside the count
    // here, and builds and destroys other such values as different types. Qt never writes them.
    const quint32 rawType = number(head, 0);
    if (rawType & kTruncatedTypeBits)
        return eKind::Refused;
    int type = int(rawType);
    headerSize = kHeaderSize;
    if (type == QMetaType::User) {
        if (head.size() < kNamedHeaderSize)
            return eKind::Truncated;
        // A name we cannot resolve here must not reach Qt's reader either: padded after its
        // zero byte, "QVariantList" would be read there as a list whose nesting nobody counts.
        const quint32 nameSize = number(head, kHeaderSize);
        if (nameSize == 0 || nameSize > kLongestTypeName)
            return eKind::Refused;
        headerSize = kNamedHeaderSize + int(nameSize);
        const QByteArray withName = device->peek(headerSize);
        if (withName.size() < headerSize)
            return eKind::Truncated;
        // Resolved as Qt's reader resolves it (the text up to the first zero byte, which need
        // not be the last), so that aliases match and a name without its zero does not.
        const QByteArray name = withName.mid(kNamedHeaderSize, int(nameSize));
        type = QMetaType::type(name.constData());
        if (m_rules.nestedTypes.contains(type)) {
            userType = type;
            return eKind::UserType;
        }
    }
    userType = type;
    switch (type) {
    case QMetaType::QVariantList:
        return eKind::List;
    case QMetaType::QVariantMap:
        return eKind::Map;
    case QMetaType::QVariantHash:
        return eKind::Hash;
    case QMetaType::QVariant:
        return eKind::Wrapper;
    default:
        return eKind::Leaf;
    }
}

// Qt's readers of these crash or stall the process on crafted data: pens, brushes and the
// brushes of palettes allocate their dash pattern or gradient stops by a stored count and use
// the storage unchecked when the allocation fails, text formats read the variants they hold
// with Qt's own reader, whose nesting is not counted, and regions replay stored operations (a
// kilobyte takes seconds).
bool BoundedVariantReader::isRefusedLeaf(int type)
{
    return type == QMetaType::QPen || type == QMetaType::QBrush || type == QMetaType::QPalette
           || type == QMetaType::QTextFormat || type == QMetaType::QRegion
           || type == QMetaType::QEasingCurve;
}

// Qt reserves room for these lists by their stored count before it reads a single entry, so a
// crafted count would allocate gigabytes (or overflow the size). Every entry takes at least four
// bytes; a count the rest of the device cannot hold is refused as the read would end anyway.
bool BoundedVariantReader::countFits(int type, int headerSize) const
{
    switch (type) {
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
    case QMetaType::QPolygon:
    case QMetaType::QPolygonF:
        break;
    default:
        return true;
    }
    QIODevice* device = m_stream.device();
    if (!device || device->isSequential())
        return true;
    const QByteArray head = device->peek(headerSize + 4);
    if (head.size() < headerSize + 4)
        return true;
    const qint64 count = number(head, headerSize);
    return count * 4 <= device->bytesAvailable() - headerSize - 4;
}

quint32 BoundedVariantReader::number(const QByteArray& bytes, int offset) const
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
    return m_stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(data)
                                                          : qFromLittleEndian<quint32>(data);
}

} // namespace toolbox::qt
