#include "pdf/VariantUtils.h"

#include "pdf/Color.h"
#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "toolbox/qt/BoundedVariantReader.h"

#include <QDataStream>

#include <cmath>

namespace pdf {

namespace {

// Shared by the readers that references, streams and colour spaces start from their stream
// operators, so that their nesting counts too.
thread_local int t_readDepth = 0;

QVariant readReference(QDataStream& stream)
{
    ReferencePtr reference;
    stream >> reference;
    return QVariant::fromValue(reference);
}

QVariant readStream(QDataStream& stream)
{
    StreamPtr pdfStream;
    stream >> pdfStream;
    return QVariant::fromValue(pdfStream);
}

const toolbox::qt::BoundedVariantReader::Rules& readRules()
{
    static const toolbox::qt::BoundedVariantReader::Rules rules{
        VariantUtils::kMaxReadDepth,
        true, // every value read counts, the leaves too
        {{qMetaTypeId<ReferencePtr>(), readReference}, {qMetaTypeId<StreamPtr>(), readStream}},
        // PDF values hold nothing else; Qt's readers of other types trust crafted counts.
        {QMetaType::UnknownType, QMetaType::Bool, QMetaType::Int, QMetaType::UInt,
         QMetaType::LongLong, QMetaType::ULongLong, QMetaType::Double, QMetaType::Float,
         QMetaType::QString, QMetaType::QStringList, QMetaType::QByteArray, qMetaTypeId<NamePtr>(),
         qMetaTypeId<ColorPtr>()}};
    return rules;
}

} // namespace

QVariant VariantUtils::readValue(QDataStream& stream)
{
    toolbox::qt::BoundedVariantReader reader(stream, readRules(), t_readDepth);
    return reader.readValue();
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
    case QMetaType::Float: {
        // Equal infinities differ by NaN, which is within no tolerance.
        const float fa = a.toFloat();
        const float fb = b.toFloat();
        return fa == fb || std::fabs(fa - fb) < 1e-4f;
    }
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
