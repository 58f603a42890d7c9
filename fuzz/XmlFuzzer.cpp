#include "FuzzSupport.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QMetaType>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

// Any bytes either fail to read with a clean exception or give a map that the writer stores
// and the reader reads back as the same map, less what the format documents as lost: elements
// without children or attributes (empty maps, list entries that are no maps), the "type" of the
// document element, and empty lists or maps holding only a type, which come back as leaves.

namespace {

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::serializer::Xml;

constexpr int kCurrentVersion = 7;

class Handler : public VersionHandler
{
public:
    int documentVersion(const QVariantMap& map) const override
    {
        return map.value(QStringLiteral("version"), kCurrentVersion).toInt();
    }
    int currentVersion() const override { return kCurrentVersion; }
};

const QString kModelType = QStringLiteral("model_type");
// Stands in the expected map for a value whose read form is not predicted here.
const QString kAnything = QStringLiteral("\x01<anything>");

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "XmlFuzzer: %s\n", what);
    __builtin_trap();
}

bool isAnything(const QVariant& value)
{
    return value.userType() == QMetaType::QString && value.toString() == kAnything;
}

QString typeText(const QVariant& modelType)
{
    if (modelType.userType() == QMetaType::QString)
        return modelType.toString();
    QVariant converted = modelType;
    converted.convert(QMetaType::QString);
    return converted.toString();
}

bool expectedEntry(const QVariant& value, QVariant& out);

// Whether the writer puts child elements into the map's element.
bool hasElements(const QVariantMap& map)
{
    return map.size() > (map.contains(kModelType) ? 1 : 0);
}

// The children of a map as the reader gives them back.
QVariantMap expectedChildren(const QVariantMap& map)
{
    QVariantMap children;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key() == kModelType)
            continue;
        QVariant entry;
        if (expectedEntry(it.value(), entry))
            children.insert(it.key(), entry);
    }
    return children;
}

// False when the reader skips what the writer makes of `value`.
bool expectedEntry(const QVariant& value, QVariant& out)
{
    const int type = value.userType();
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const bool typed = map.contains(kModelType);
        QVariantMap children = expectedChildren(map);
        // Children the reader skips still make the element a container.
        if (!hasElements(map)) {
            if (!typed)
                return false;
            out = kAnything;  // an element with only a "type" reads as a leaf
            return true;
        }
        if (typed && typeText(map.value(kModelType)) != QLatin1String("unknown"))
            children.insert(kModelType, typeText(map.value(kModelType)));
        out = children;
        return true;
    }
    if (type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out = kAnything;
            return true;
        }
        QVariantList items;
        for (const QVariant& entry : list) {
            const QVariantMap map =
                entry.userType() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
            const bool typed = map.contains(kModelType);
            QVariantMap children = expectedChildren(map);
            if (!hasElements(map) && !typed)
                continue;
            if (!typed)
                children.insert(kModelType, QString(""));
            else if (typeText(map.value(kModelType)) != QLatin1String("unknown"))
                children.insert(kModelType, typeText(map.value(kModelType)));
            items.append(children);
        }
        out = items;
        return true;
    }
    out = value;
    return true;
}

bool sameLeaf(const QVariant& a, const QVariant& b)
{
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    if (a.userType() == QMetaType::Float && std::isnan(a.toFloat()) && std::isnan(b.toFloat()))
        return true;
    return a == b;
}

bool same(const QVariant& expected, const QVariant& actual)
{
    if (isAnything(expected))
        return actual.userType() != QMetaType::QVariantMap
               && actual.userType() != QMetaType::QVariantList;
    if (expected.userType() == QMetaType::QVariantMap) {
        if (actual.userType() != QMetaType::QVariantMap)
            return false;
        const QVariantMap a = expected.toMap();
        const QVariantMap b = actual.toMap();
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.constBegin(); it != a.constEnd(); ++it)
            if (!same(it.value(), b.value(it.key())))
                return false;
        return true;
    }
    if (expected.userType() == QMetaType::QVariantList) {
        if (actual.userType() != QMetaType::QVariantList)
            return false;
        const QVariantList a = expected.toList();
        const QVariantList b = actual.toList();
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!same(a.at(i), b.at(i)))
                return false;
        return true;
    }
    return sameLeaf(expected, actual);
}

// Whether the map holds a "model_type" without a text form, which the writer refuses.
bool hasUntypableModelType(const QVariant& value)
{
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it.key() == kModelType && it.value().userType() != QMetaType::QString
                && !QVariant(it.value()).convert(QMetaType::QString))
                return true;
            if (hasUntypableModelType(it.value()))
                return true;
        }
    } else if (value.userType() == QMetaType::QVariantList) {
        for (const QVariant& entry : value.toList())
            if (hasUntypableModelType(entry))
                return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    toolbox::registerMetaTypes();
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Xml xml(std::make_shared<Handler>());
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));

    QVariantMap first;
    try {
        first = fuzzsupport::read(xml, input);
    } catch (const toolbox::error::exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;  // a length converter refusing its text
    }

    if (hasUntypableModelType(first))
        return 0;
    QByteArray written;
    try {
        written = fuzzsupport::written(xml, first);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "XmlFuzzer: what was read cannot be written: %s\n", error.what());
        __builtin_trap();
    }

    QVariantMap again;
    try {
        again = fuzzsupport::read(xml, written);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "XmlFuzzer: what was written does not read: %s\n%s\n", error.what(),
                     written.constData());
        __builtin_trap();
    }

    QVariantMap expected = expectedChildren(first);
    if (!expected.contains(QStringLiteral("version")))
        expected.insert(QStringLiteral("version"), QString::number(kCurrentVersion));
    if (!same(expected, again)) {
        std::fprintf(stderr, "written:\n%s\n", written.constData());
        fail("what was written reads back different");
    }
    return 0;
}
