/*
 * Parses XML into a DOM and finds values in it by tag path or by child name. PathElements splits a
 * path and lets collect descend one part per level. The string form of PathOne runs the same
 * search with a filter that stops early, while the list form steps through namedItem without
 * gathering a list.
 */
#include "pdf/XmlPath.h"

#include <QByteArray>

namespace pdf::xml {

namespace {

void collect(const QDomNode& node, const QStringList& parts, int depth,
             const ElementFilter& filter, QList<QDomElement>& result)
{
    if (node.isNull() || depth >= parts.size())
        return;
    const bool last = depth == parts.size() - 1;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        QDomElement element = child.toElement();
        if (element.tagName() != parts.at(depth))
            continue;
        if (!last) {
            collect(element, parts, depth + 1, filter, result);
            continue;
        }
        // The filter may put another element into this handle, and that one is then appended. The
        // flag is checked after the append, which lets one call both keep an element and end the
        // loop.
        bool stop = false;
        if (!filter || filter(element, stop))
            result.append(element);
        // Leaves just this parent's children: for a/b, a stop in the first a still lets the caller
        // search the next a.
        if (stop)
            return;
    }
}

} // namespace

QDomDocument DocumentFromBuffer(const std::vector<std::uint8_t>& bytes)
{
    QDomDocument document;
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
    document.setContent(data, false);
    return document;
}

QString TextValue(const QDomNode& node)
{
    QString value = node.nodeValue();
    if (value.isEmpty() && node.hasChildNodes())
        value = node.firstChild().nodeValue();
    return value;
}

std::pair<bool, QString> ItemOrAttributeValue(const QDomNode& node, const QString& name)
{
    const QDomNode item = node.namedItem(name);
    if (!item.isNull())
        return {true, TextValue(item)};
    const QDomElement element = node.toElement();
    if (!element.isNull() && element.hasAttribute(name))
        return {true, element.attribute(name)};
    return {false, QString()};
}

QList<QDomElement> PathElements(const QDomNode& node, const QString& path,
                                const ElementFilter& filter)
{
    QList<QDomElement> result;
    collect(node, path.split(QLatin1Char('/')), 0, filter, result);
    return result;
}

QDomNode PathOne(const QDomNode& node, const QString& path)
{
    const QList<QDomElement> found = PathElements(node, path, [](QDomElement&, bool& stop) {
        stop = true;
        return true;
    });
    // The filter stops once per parent, so the list may hold several matches.
    return found.isEmpty() ? QDomNode() : QDomNode(found.first());
}

QDomNode PathOne(const QDomNode& node, const QStringList& names)
{
    QDomNode current = node;
    for (const QString& name : names) {
        if (current.isNull())
            return QDomNode();
        current = current.namedItem(name);
    }
    // With no names this is node itself.
    return current;
}

} // namespace pdf::xml
