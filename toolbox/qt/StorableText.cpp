/*
 * Checks and cleans text, alone or deep inside nested variants, against the characters XML 1.0
 * allows. The string functions scan UTF-16 units and treat a surrogate pair as one character. The
 * deep functions recurse: storableDeep() only reads, while makeStorableDeep() uses it to skip
 * branches with nothing to change and rebuilds the others from the leaf upwards. The change count
 * and the first changed path are passed along that recursion.
 */
#include "toolbox/qt/StorableText.h"

#include <QVariantList>
#include <QVariantMap>

namespace toolbox::qt {

namespace {

bool isXmlChar(ushort c)
{
    // Judges one UTF-16 unit, so both surrogate halves fail here; callers must step over valid
    // pairs first.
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
        // A high surrogate at the very end has no partner, so it falls through and is reported.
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
    // The checked prefix is taken over as it is and the rest filtered: "a", U+0001, "b", vertical
    // tab, "c" starts at index 1 and gives "ab", line feed, "c". Pairing is judged on the source
    // text, so removing a character between two halves cannot join them into a pair.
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

bool storableDeep(const QVariant& value, bool keys);

template <typename Entries>
bool entriesStorable(const Entries& entries, bool keys)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        if ((keys && !isStorable(it.key())) || !storableDeep(it.value(), keys))
            return false;
    return true;
}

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
    case QMetaType::QVariantMap:
        return entriesStorable(value.toMap(), keys);
    case QMetaType::QVariantHash:
        return entriesStorable(value.toHash(), keys);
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
        // convert() works in place, hence the copy. A conversion that fails at run time counts as
        // storable, like a type with no text form.
        QVariant text = value;
        return !text.convert(QMetaType::QString) || isStorable(text.toString());
    }
    }
}

// makeStorableDeep for the values of a map or a hash, which then replaces `value` if changed.
template <typename Entries>
int makeEntriesStorable(QVariant& value, Entries entries, QString& firstPath, const QString& path)
{
    // Sums over the values only; a key feeds the path but is not changed.
    int changed = 0;
    // begin() detaches this copy, so the variant keeps its old entries until the assignment below.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        changed += makeStorableDeep(it.value(), firstPath, childPath(path, it.key()));
    if (changed)
        value = entries;
    return changed;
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
        // A path already found is not overwritten: for a string list at "a" with bad entries 1 and
        // 3, the count reaches 2 while firstPath stays "a[1]".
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
    case QMetaType::QVariantMap:
        return makeEntriesStorable(value, value.toMap(), firstPath, path);
    case QMetaType::QVariantHash:
        return makeEntriesStorable(value, value.toHash(), firstPath, path);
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
        // Assigning inner directly would drop the wrapper, so the new value is built by type id to
        // hold a variant again.
        if (changed)
            value = QVariant(QMetaType::QVariant, &inner);
        return changed;
    }
    default:
        return 0;
    }
}

} // namespace toolbox::qt
