// The editing commands of the editor item: add, delete, copy, paste, clone and font.

#include "app/editor/Item.h"

#include "app/editor/EditorErrors.h"
#include "app/editor/ElementAttributes.h"
#include "app/editor/FontChoice.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/TextElement.h"
#include "app/runtime/ElementClipboard.h"
#include "app/runtime/Settings.h"
#include "pdf/ColorUtility.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/Silencer.h"

#include <QQmlEngine>

namespace app::editor {

namespace {

using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

// `length` plus `amount` centimetres, as a length holding only `unit`; empty for an empty length.
universal_t offsetLength(const universal_t& length, long double amount, units::length unit)
{
    if (length.isEmpty())
        return universal_t();
    // The stored number is taken when the length already has one in `unit`; otherwise its value is
    // converted. With millimetres as the unit, a length of 10 mm and an amount of 1 give 10 + 1 *
    // 10 = 20 mm.
    const long double base = length.holds(unit) ? length.number(unit) : length.valueIn(unit);
    return universal_t(base + amount * units::getConversion(units::centimeters, unit), unit);
}

// Places `element` at the position of `from` plus the offsets, in centimetres. The element's own
// coordinates are replaced, not moved, so an empty coordinate in `from` empties the target's too.
// If either element has no position object, nothing changes.
void offsetPosition(app::model::GraphicsElement& element, const app::model::GraphicsElement& from, long double dx,
                    long double dy, units::length unit)
{
    const auto source = from.position();
    const auto target = element.position();
    if (!source || !target)
        return;
    target->setX(offsetLength(source->x(), dx, unit));
    target->setY(offsetLength(source->y(), dy, unit));
}

// The name comes from the object's dynamic meta-object, so a text element held as a
// GraphicsElement still gives its own class, namespace included. This is the form that the
// document's construct takes when pasting.
QString classOf(const QObject& object)
{
    return QString::fromLatin1(object.metaObject()->className());
}

} // namespace

// Makes an element of the class listed for `type` and puts it where `pos`, a point of the view,
// falls on the page. The undo group is opened before construct, so that creation, insertion and
// the attribute changes are undone together.
void Item::addElement(const QPointF& pos, const QString& column, const QString& type)
{
    const QMap<QString, QString>& classes = elementClasses();
    try {
        const std::shared_ptr<app::model::PageTemplate> page = currentPageTemplate();
        // An unknown type makes no element, so it opens no (empty) undo step either.
        if (!page || !classes.contains(type))
            return;
        const QPointF p = inverseTransform().map(pos);
        toolbox::qt::model::Document* document = page->document();
        const auto group = document->guardedUndoGrouping(QStringLiteral("Adding element"));
        const auto element =
            std::dynamic_pointer_cast<app::model::GraphicsElement>(document->construct(classes.value(type)));
        if (!element || !page->append(element))
            return;
        if (const auto text = std::dynamic_pointer_cast<app::model::TextElement>(element)) {
            const TextFont font = newTextFont();
            text->setFontFamily(font.family);
            text->setFontStyle(font.style);
        }
        element->setColor(pdf::ColorUtility::fromCMYK(1, 1, 1, 1));
        element->setColumn(column);
        // The inverse transform has turned the view position into page units, which are points, so
        // zoom and scrolling do not affect the stored place.
        element->position()->setX(universal_t(p.x(), units::points));
        element->position()->setY(universal_t(p.y(), units::points));
        // Evaluated now, so that the new element can be the selection at once.
        rebuildSnapshots();
        selectShared(element);
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

// The page template does the removal. This command neither rebuilds the snapshot nor touches the
// selection itself; the listeners on the page's elements bring about the re-evaluation.
void Item::deleteElement(app::model::GraphicsElement* el)
{
    try {
        const std::shared_ptr<app::model::PageTemplate> page = currentPageTemplate();
        if (!page || recordIndex(el) < 0)
            return;
        const int index = page->indexOf(el);
        // The snapshot can lag behind the list, so an element that still has a record may already
        // have left the page; indexOf decides.
        if (index >= 0)
            page->erase(index, 1);
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

// Puts the element's serialized attributes on the clipboard and returns true only once that is
// done. The page stays unchanged, so no undo step is opened.
bool Item::copyElement(app::model::GraphicsElement* el)
{
    try {
        if (!currentPageTemplate() || recordIndex(el) < 0)
            return false;
        QVariantMap map = el->serialize();
        // pasteElement reads this entry to know which class to construct and refuses a map without
        // it.
        map.insert(elementClassNameKey, classOf(*el));
        copyElementToClipboard(map);
        return true;
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
        return false;
    }
}

// Asks the clipboard alone. A true answer does not promise a paste: pasteElement still fails
// without a current page or when the map does not fit its class.
bool Item::canPasteElement() const
{
    return clipboardHasElement();
}

// Works in two phases: the element is first built and filled apart from the page, then inserted
// within an undo group. Bad clipboard data therefore fails in the first phase, before the page or
// the undo history is involved.
bool Item::pasteElement(app::model::GraphicsElement* nextTo)
{
    const std::shared_ptr<app::model::PageTemplate> page = currentPageTemplate();
    if (!page || !m_model)
        return false;
    const QVariantMap map = elementFromClipboard();
    if (map.isEmpty())
        return false;
    const QString className = map.value(elementClassNameKey).toString();
    if (className.isEmpty())
        return false;
    // The map must describe the class it asks for: a paste is refused here, before anything
    // is built, rather than by the model's error half-way through filling.
    const auto modelType = map.find(QStringLiteral("model_type"));
    // A map without a model type passes; one whose type is not a string or names another class is
    // refused.
    if (modelType != map.end() && (modelType->type() != QVariant::String || modelType->toString() != className))
        return false;

    toolbox::qt::model::Document* document = m_model->document();
    std::shared_ptr<app::model::GraphicsElement> element;
    try {
        element = std::dynamic_pointer_cast<app::model::GraphicsElement>(document->construct(className));
        if (!element)
            return false;
        // The silencer lasts until this try block ends. It covers the filling and the offset but
        // not the insertion below, which must be recorded to be undoable.
        const auto quiet = document->silencer();
        element->deserialize(map, false);
        const int from = recordIndex(nextTo);
        // With a neighbour on the page, the copied position gives way to the neighbour's plus 1 cm
        // on both axes: next to x = 20 mm it lands at x = 30 mm. Without one, the position from
        // the clipboard stays.
        if (from >= 0) {
            const long double one = 1;
            offsetPosition(*element, *m_snapshot[from].element, one, one, Settings::instance()->measurementUnits());
        }
    } catch (const std::exception& e) {
        // Outside input: nothing was inserted and nothing recorded; the log keeps the reason.
        TOOLBOX_LOG_WARNING << "The clipboard's element could not be pasted: " << e.what();
        return false;
    }

    try {
        const auto group = document->guardedUndoGrouping(QStringLiteral("Pasting element"));
        // After the last element, also when the snapshot has not caught up with the list yet.
        if (!page->insertAfter(page->count() - 1, element))
            return false;
        // The order matters as in addElement: the element needs a record in the snapshot before it
        // becomes the selection.
        rebuildSnapshots();
        selectShared(element);
        return true;
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
        return false;
    }
}

// Builds two option objects: one constructed by the detached document, which supplies the values,
// and a plain heap object that receives them. Only the second can go to the QML engine, since the
// first is held by a shared pointer and must not be deleted by anyone else.
app::model::CloningOptions* Item::createCloningModel()
{
    try {
        auto& detached = toolbox::qt::model::detached::instance();
        std::shared_ptr<toolbox::qt::model::DataStore> original;
        QObject* object = nullptr;
        {
            // The detached document is shared, so both constructions on it happen under its mutex.
            std::lock_guard<std::mutex> lock(detached.mutex);
            original = detached.document.construct(QStringLiteral("app::model::CloningOptions"));
            object = app::model::CloningOptions::staticMetaObject.newInstance(
                Q_ARG(toolbox::qt::model::Document*, &detached.document));
        }
        auto* copy = qobject_cast<app::model::CloningOptions*>(object);
        if (!copy || !original) {
            // newInstance gives null when no invokable constructor matches, and deleting null does
            // nothing. In the other case the fresh object has no owner yet and must be freed here.
            delete object;
            return nullptr;
        }
        copy->deserialize(original->serialize(), false);
        QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
        return copy;
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
        return nullptr;
    }
}

// Fills a grid of rows by columns in which the original is the first cell: 2 rows and 3 columns
// add 5 copies. The selection is left as it was.
void Item::cloneElement(app::model::GraphicsElement* el, app::model::CloningOptions* opts)
{
    try {
        const std::shared_ptr<app::model::PageTemplate> page = currentPageTemplate();
        if (!page || !opts || recordIndex(el) < 0)
            return;
        int index = page->indexOf(el);
        if (index < 0)
            return;
        const units::length unit = Settings::instance()->measurementUnits();
        const long double dx = opts->offsetHorizontal().valueIn(units::centimeters);
        const long double dy = opts->offsetVertical().valueIn(units::centimeters);
        const int rows = opts->rows();
        const int columns = opts->columns();
        // A grid of one cell is the original alone, and zero rows or columns leave nothing to add,
        // so no undo step is opened.
        if (rows * columns <= 1)
            return;
        toolbox::qt::model::Document* document = page->document();
        const auto group = document->guardedUndoGrouping(QStringLiteral("Cloning element"));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (r == 0 && c == 0)
                    continue;
                const auto copy = std::dynamic_pointer_cast<app::model::GraphicsElement>(
                    toolbox::qt::model::copyStoreIntoDocument(el->document(), el));
                // Ends the whole command; copies already inserted stay on the page and belong to
                // the same undo step.
                if (!copy)
                    return;
                // Each offset is counted from the original, not from the previous copy, so
                // rounding does not add up. With dx = 2 cm the copy in column 2 sits 4 cm along.
                // The product passes through float, which keeps about seven significant digits.
                offsetPosition(*copy, *el, (long double)float(dx * c), (long double)float(dy * r), unit);
                page->insertAfter(index, copy);
                // Moves on to the copy just inserted, so the copies follow the original in the
                // list row by row.
                ++index;
            }
        }
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

// Acts on text elements only. Family and style change in one undo group, so an undo never leaves
// the new family with the old style. The style is stored as given; fontStyleFor finds one that
// suits the family.
void Item::setFont(app::model::GraphicsElement* el, const QString& family, const QString& style)
{
    try {
        auto* text = qobject_cast<app::model::TextElement*>(el);
        const std::shared_ptr<app::model::PageTemplate> page = currentPageTemplate();
        if (!text || !page || recordIndex(el) < 0)
            return;
        const auto group = page->document()->guardedUndoGrouping(QStringLiteral("Changing font"));
        text->setFontFamily(family);
        text->setFontStyle(style);
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

} // namespace app::editor
