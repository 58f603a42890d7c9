#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace app::editor {

// The element classes a page of the editor holds, by the type names addElement takes ("text",
// "barcode", "image").
const QMap<QString, QString>& elementClasses();

// Key paths from a page template to every registered attribute of every element class but the
// position, whose moves the editor watches apart: "items[*].<name>" for an attribute every class
// registers, "items<class>[*].<name>" for the others, with ".*" after a submodel. Read once from
// a model of each class built in the detached document; throws as Document::construct when a
// class is not registered, and is read again on the next call then.
const QStringList& evaluatedAttributePaths();

} // namespace app::editor
