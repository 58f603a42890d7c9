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

// Replaces the clipboard's content with `map` as the only format.
void copyElementToClipboard(const QVariantMap& map);

// The map on the clipboard, or an empty map when there is none or it cannot be trusted: the
// clipboard is outside input (any program may put bytes under the type), so a stream that does
// not read cleanly, holds a leaf of a type that element maps do not hold (see
// toolbox::qt::modelLeafTypes), or a map whose class entry is not one of
// pasteableElementClasses(), gives an empty map. Nesting is bounded while reading.
QVariantMap elementFromClipboard();

// Whether the clipboard holds data of the MIME type (whatever it contains).
bool clipboardHasElement();

// The bytes copyElementToClipboard puts on the clipboard, and their reverse with the checks of
// elementFromClipboard (empty map on any failure).
QByteArray elementClipboardBytes(const QVariantMap& map);
QVariantMap elementFromClipboardBytes(const QByteArray& bytes);
