#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The element clipboard: one element's model map under the MIME type "stubcraft/clipboard" on
// the system clipboard, as a QDataStream of version 17 (Qt 5.6) in little-endian order, so that
// two running instances can copy and paste between them. GUI thread only.

// The MIME type and the map key that names the element's class.
extern const QString elementClipboardMimeType;   // "stubcraft/clipboard"
extern const QString elementClassNameKey;        // "$$$METACLASSNAME$$$"

// The element classes a paste may build: "app::model::TextElement", "app::model::BarcodeElement",
// "app::model::ImageElement".
const QStringList& pasteableElementClasses();

// The model classes an element holds (its position and size): "app::model::UniVector2".
const QStringList& pasteableNestedClasses();

// Replaces the clipboard's content with `map` as the only format.
void copyElementToClipboard(const QVariantMap& map);

// The map on the clipboard, or an empty map when there is none or it cannot be trusted: the
// clipboard is outside input (any program may put bytes under the type), so a stream that does
// not read cleanly, holds a leaf of a type that element maps do not hold (see
// toolbox::qt::modelLeafTypes), or a map whose class entry is not one of
// pasteableElementClasses(), gives an empty map; so does a map with a key or a leaf a project
// cannot store (toolbox::qt::isStorableDeep), a "model_type" at its top other than its class or
// a nested model of a class outside pasteableNestedClasses(). Nesting is bounded while reading.
QVariantMap elementFromClipboard();

// Whether the clipboard holds data of the MIME type (whatever it contains).
bool clipboardHasElement();

// The bytes copyElementToClipboard puts on the clipboard, and their reverse with the checks of
// elementFromClipboard (empty map on any failure).
QByteArray elementClipboardBytes(const QVariantMap& map);
QVariantMap elementFromClipboardBytes(const QByteArray& bytes);
