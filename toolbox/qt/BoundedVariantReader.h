#pragma once

#include <QHash>
#include <QSet>
#include <QVariant>

#include <functional>

class QDataStream;

namespace toolbox::qt {

// Reads QVariants written by Qt 5's `stream << QVariant`, giving what `stream >> QVariant` gives,
// except that lists, maps, hashes, variants holding variants and the caller's nested user types
// are read here so that their nesting is counted: Qt's own reader recurses without limit, so a
// crafted stream would overflow the stack. Every other value is left to Qt's reader. Streams set
// to a version before Qt 5.0 are left to Qt's reader entirely (their header differs).
//
// Too deep a value marks the stream ReadCorruptData, reads as an invalid variant (a container
// holding it reads as empty, as with any failed read) and sets tooDeep(); nothing throws, so a
// reader may run inside stream operators that Qt's reader calls. Lists whose stored count the
// rest of the device cannot hold fail as read past the end without Qt reserving room for them,
// and a leaf whose reader runs out of memory fails as corrupt data. Pens, brushes,
// palettes, text formats and regions, whose Qt readers crash or stall on crafted data, easing
// curves, whose stream form carries a function address Qt would call, and type
// ids beyond the 30 bits Qt keeps are refused as corrupt data. Other
// exceptions of stream operators pass through. Not thread-safe; one reader per stream at a
// time.
class BoundedVariantReader
{
public:
    // Reads the value of a nested user type once its variant header has been read. It may read
    // the values it holds with another reader sharing this one's depth counter, so that they
    // count as deeper levels.
    using NestedTypeReader = std::function<QVariant(QDataStream&)>;

    struct Rules
    {
        // Deepest level accepted, the outermost value read counting as 1.
        int maxDepth = 0;
        // Whether a value that holds no others (a number, a string, an unregistered user type)
        // counts as a level of its own and so must be within maxDepth too.
        bool leavesAreLevels = false;
        // User types, by meta type id, whose values hold other values and count as a level.
        QHash<int, NestedTypeReader> nestedTypes;
        // When not empty, the only leaf types accepted (add QMetaType::UnknownType for null
        // values); any other leaf is refused as corrupt data before Qt's reader sees it. Readers
        // of data with a known vocabulary should list it: Qt's GUI types trust stored counts.
        QSet<int> allowedLeaves;
    };

    // `rules` and `depth` must outlive the reader. `depth` is the level of the value being read,
    // raised while a value is read and put back afterwards (also when a stream operator throws);
    // readers that call one another through stream operators share one counter.
    BoundedVariantReader(QDataStream& stream, const Rules& rules, int& depth);

    BoundedVariantReader(const BoundedVariantReader&) = delete;
    BoundedVariantReader& operator=(const BoundedVariantReader&) = delete;

    // One variant, header included.
    QVariant readValue();
    // The body of a map (count, then key and value pairs) with no variant header, itself one
    // level. Empty after a failed read.
    QVariantMap readMap();

    // Whether this reader met a value nested deeper than Rules::maxDepth.
    bool tooDeep() const { return m_tooDeep; }

private:
    enum class eKind
    {
        Leaf,
        List,
        Map,
        Hash,
        Wrapper,
        UserType,
        Refused,
        Truncated,
    };

    // Also gives the type id of a leaf (UnknownType for a name Qt does not know).
    eKind peekKind(int& headerSize, int& userType) const;
    bool countFits(int type, int headerSize) const;
    static bool isRefusedLeaf(int type);
    bool enterLevel();
    template <typename Container>
    Container readKeyed();
    QVariantList readList();
    quint32 number(const QByteArray& bytes, int offset) const;

    QDataStream& m_stream;
    const Rules& m_rules;
    int& m_depth;
    bool m_tooDeep = false;
};

// The leaves that model data holds, for readers of model maps from outside (the data-stream
// form of a document, the element clipboard) to give as Rules::allowedLeaves: absent values,
// bools, numbers, strings, byte arrays, dates, times, URLs and UUIDs, whose readers take what
// they hold from the stream itself, and the user types added below. Thread-safe.
QSet<int> modelLeafTypes();

// Adds a registered user type to modelLeafTypes(): for a type that models keep as a value and
// whose stream operators read a bounded value (colours, lengths, the model's enumerations).
// Registration code calls it next to qRegisterMetaTypeStreamOperators. Thread-safe.
void addModelLeafType(int type);

} // namespace toolbox::qt
