#include "toolbox/qt/StorableText.h"

#include <QVariantList>
#include <QVariantMap>

namespace toolbox::qt {

namespace {

bool isXmlChar(ushort c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD && (c < 0xD800 || c > 0xDFFF));
}

QString childPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

} // namespace

int firstUnstorable(const QString& text)
{
    const QChar* data = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = data[i];
        if (ch.isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!isXmlChar(ch.unicode()))
            return i;
    }
    return -1;
}

bool makeStorable(QString& text)
{
    // Most texts hold nothing to change, and are then neither copied nor detached.
    const int first = firstUnstorable(text);
    if (first < 0)
        return false;
    QString out = text.left(first);
    out.reserve(text.size());
    for (int i = first; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
        } else if (ch == QChar(0xB) || ch == QChar(0xC)) {
            // Spreadsheets write a line break inside a cell as a vertical tab.
            out += QChar('\n');
        } else if (isXmlChar(ch.unicode())) {
            out += ch;
        }
    }
    text = out;
    return true;
}

namespace {

bool storableDeep(const QVariant& value, bool keys)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return isStorable(value.toString());
    case QMetaType::QStringList:
        for (const QString& text : value.toStringList())
            if (!isStorable(text))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if ((keys && !isStorable(it.key())) || !storableDeep(it.value(), keys))
                return false;
        return true;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            if ((keys && !isStorable(it.key())) || !storableDeep(it.value(), keys))
                return false;
        return true;
    }
    case QMetaType::QVariantList:
        for (const QVariant& entry : value.toList())
            if (!storableDeep(entry, keys))
                return false;
        return true;
    case QMetaType::QVariant:
        return storableDeep(*static_cast<const QVariant*>(value.constData()), keys);
    case QMetaType::UnknownType:
    case QMetaType::QByteArray:
        // Byte arrays are written as entries or Base64.
        return true;
    default: {
        // Any other leaf is written as its text (a spot colour's name, a char).
        if (!value.canConvert<QString>())
            return true;
        QVariant text = value;
        return !text.convert(QMetaType::QString) || isStorable(text.toString());
    }
    }
}

} // namespace

bool isStorableDeep(const QVariant& value, bool keys)
{
    return storableDeep(value, keys);
}

int makeStorableDeep(QVariant& value, QString& firstPath, const QString& path)
{
    // Only the branches that hold something to change are copied.
    if (value.userType() != QMetaType::QString && storableDeep(value, false))
        return 0;
    int changed = 0;
    const auto note = [&](const QString& where) {
        if (changed++ == 0 && firstPath.isEmpty())
            firstPath = where;
    };
    switch (value.userType()) {
    case QMetaType::QString: {
        QString text = value.toString();
        if (makeStorable(text)) {
            value = text;
            note(path);
        }
        return changed;
    }
    case QMetaType::QStringList: {
        QStringList list = value.toStringList();
        for (int i = 0; i < list.size(); ++i)
            if (makeStorable(list[i]))
                note(path + QStringLiteral("[%1]").arg(i));
        if (changed)
            value = list;
        return changed;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            changed += makeStorableDeep(it.value(), firstPath, childPath(path, it.key()));
        if (changed)
            value = map;
        return changed;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            changed += makeStorableDeep(it.value(), firstPath, childPath(path, it.key()));
        if (changed)
            value = hash;
        return changed;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (int i = 0; i < list.size(); ++i)
            changed += makeStorableDeep(list[i], firstPath, path + QStringLiteral("[%1]").arg(i));
        if (changed)
            value = list;
        return changed;
    }
    case QMetaType::QVariant: {
        QVariant inner = *static_cast<const QVariant*>(value.constData());
        changed = makeStorableDeep(inner, firstPath, path);
        if (changed)
            value = QVariant(QMetaType::QVariant, &inner);
        return changed;
    }
    default:
        return 0;
    }
}

} // namespace toolbox::qt
