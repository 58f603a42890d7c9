#pragma once

// The shared-pointer meta types of the model classes, declared once so that every name
// registered for a class (its "Ptr" alias too) stands for one type id.

#include <QDataStream>
#include <QMetaType>

#include <memory>

namespace toolbox::qt::model {
class Document;
class SubmodelsList;
class Blob;
class ImageObject;
class DataStore;
} // namespace toolbox::qt::model

#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/TextElement.h"

namespace app::model {
class UniVector2;
class GraphicsElement;
class PathElementBase;
class TextElement;
class ImageElement;
class String;
class StringList;
class StringTable;
class ElementsList;
class PageTemplate;
class PagesList;
class ExportOptions;
class CloningOptions;
class DocumentModel;

// The model's enumerations travel in a data stream as a qint32; reading keeps its low 8 bits.
// Bits that name no enumerator mark the stream ReadCorruptData and leave the value unchanged.
QDataStream& operator<<(QDataStream& stream, BarcodeElement::Symbology value);
QDataStream& operator>>(QDataStream& stream, BarcodeElement::Symbology& value);
QDataStream& operator<<(QDataStream& stream, GraphicsElement::BackgroundMode value);
QDataStream& operator>>(QDataStream& stream, GraphicsElement::BackgroundMode& value);
QDataStream& operator<<(QDataStream& stream, TextElement::LineMode value);
QDataStream& operator>>(QDataStream& stream, TextElement::LineMode& value);
QDataStream& operator<<(QDataStream& stream, ImageElement::FitMode value);
QDataStream& operator>>(QDataStream& stream, ImageElement::FitMode& value);
} // namespace app::model

#define STUBCRAFT_DECLARE_MODEL_POINTERS(T) \
    Q_DECLARE_METATYPE(std::shared_ptr<T>)  \
    Q_DECLARE_METATYPE(std::shared_ptr<const T>)

Q_DECLARE_METATYPE(std::shared_ptr<const toolbox::qt::model::DataStore>)
STUBCRAFT_DECLARE_MODEL_POINTERS(toolbox::qt::model::Document)
STUBCRAFT_DECLARE_MODEL_POINTERS(toolbox::qt::model::SubmodelsList)
STUBCRAFT_DECLARE_MODEL_POINTERS(toolbox::qt::model::Blob)
STUBCRAFT_DECLARE_MODEL_POINTERS(toolbox::qt::model::ImageObject)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::UniVector2)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::GraphicsElement)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::PathElementBase)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::TextElement)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::BarcodeElement)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::ImageElement)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::String)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::StringList)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::StringTable)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::ElementsList)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::PageTemplate)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::PagesList)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::ExportOptions)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::CloningOptions)
STUBCRAFT_DECLARE_MODEL_POINTERS(app::model::DocumentModel)
