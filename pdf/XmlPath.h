#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Small path lookups over Qt's DOM, read without namespace processing: names are compared as
// written in the file, prefix included ("rdf:Description").
namespace pdf::xml {

// Decides whether a candidate element is kept; may replace the element and may set the stop
// flag to skip the remaining siblings at the last depth.
using ElementFilter = std::function<bool(QDomElement& element, bool& stop)>;

// Parses the bytes; parse errors leave an empty or partial document.
QDomDocument DocumentFromBuffer(const std::vector<std::uint8_t>& bytes);

// The node's value; when that is empty, the first child's (so an element gives its text).
QString TextValue(const QDomNode& node);

// The text of the first child node called `name`, else the value of the attribute `name`;
// {false, empty} when neither exists.
std::pair<bool, QString> ItemOrAttributeValue(const QDomNode& node, const QString& name);

// The elements below `node` along the "/"-separated `path` (the first part is looked for among
// the node's children; empty parts match nothing), filtered by `filter` (empty keeps all).
QList<QDomElement> PathElements(const QDomNode& node, const QString& path,
                                const ElementFilter& filter = ElementFilter());

// The first element PathElements finds; a null node when there is none.
QDomNode PathOne(const QDomNode& node, const QString& path);

// Follows the first child of each name in turn; a null node when a step finds nothing.
QDomNode PathOne(const QDomNode& node, const QStringList& names);

} // namespace pdf::xml
