/*
 * Finds and creates animations by key path, and plays them onto a cached copy of the document. A
 * change signal only marks that copy stale; the next snapshot request creates it if needed and
 * copies the model tree again. Applying a time then resolves each animation's key path in the
 * copy's tree and writes the computed value there.
 */
#include "toolbox/qt/animation/Timeline.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/animation/Animation.h"
#include "toolbox/qt/animation/Interpolation.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

#include <QMetaObject>
#include <QQmlEngine>

namespace toolbox::qt::model::animation {

Timeline::Timeline(Document* document)
    : SubmodelsList(document)
{
    connect(document, &Document::documentChanged, this, [this] { m_stale = true; });
}

Timeline::~Timeline() = default;

Animation* Timeline::findAnimation(const QString& keyPath)
{
    for (const QVariant& item : get_items()) {
        auto* animation = qobject_cast<Animation*>(modelFromVariant(item).get());
        if (animation && animation->keyPath() == keyPath)
            return animation;
    }
    return nullptr;
}

// Without explicit C++ ownership, the QML engine may garbage-collect a parentless object returned
// from an invokable method, although the list still holds it.
Animation* Timeline::animationForKey(QString keyPath)
{
    Animation* animation = findAnimation(keyPath);
    if (animation)
        QQmlEngine::setObjectOwnership(animation, QQmlEngine::CppOwnership);
    return animation;
}

Animation* Timeline::addAnimation(QString keyPath)
{
    if (Animation* existing = animationForKey(keyPath))
        return existing;

    auto animation = std::make_shared<Animation>(document(), keyPath);
    document()->registerStore(animation);
    {
        // The silencer lives until the end of this block, so it covers both setting the
        // interpolator and the append.
        const auto quiet = document()->silencer();
        const int typeId =
            access_point::keyPathValue(document()->rootModel().get(), keyPath).metaTypeId();
        // The empty name selects the type's default interpolator. A throw below leaves the list
        // unchanged because the append comes last.
        auto interpolator = Interpolation::instance().findInterpolator(typeId, std::string());
        if (!interpolator) {
            throw toolbox::error::exception(
                "Can not find interpolator for type presented by path " +
                keyPath.toUtf8().toStdString());
        }
        animation->setInterpolationFunction(interpolator);
        append(animation);
    }
    QQmlEngine::setObjectOwnership(animation.get(), QQmlEngine::CppOwnership);
    return animation.get();
}

void Timeline::applyStateAtTime(std::shared_ptr<DataStore> root, time_t time) const
{
    for (const QVariant& item : get_items()) {
        auto* animation = qobject_cast<Animation*>(modelFromVariant(item).get());
        if (!animation)
            continue;
        // The path is resolved anew in the given tree; an error here ends the loop with the
        // earlier animations already applied.
        access_point::keyPathValue(root.get(), animation->keyPath())
            .setValue(animation->variantForTime(time));
    }
}

std::shared_ptr<Document> Timeline::snapshot() const
{
    if (!m_snapshot) {
        const QMetaObject* meta = document() ? document()->metaObject() : nullptr;
        if (!meta)
            throw toolbox::error::exception("Can not retrieve QMetaObject for the document type.", true);
        // newInstance returns null when no invokable constructor matches this argument. The copy
        // is given an empty undo stack pointer.
        QObject* made = meta->newInstance(Q_ARG(toolbox::qt::model::UndoStackPtr, UndoStackPtr()));
        auto* copy = qobject_cast<Document*>(made);
        if (!copy) {
            delete made;
            throw toolbox::error::exception("Document construction failed.", true);
        }
        m_snapshot.reset(copy);
        m_stale = true;
    }
    if (m_stale) {
        // A document class whose constructor makes no root would otherwise crash here.
        if (!m_snapshot->rootModel() || !document()->rootModel())
            throw toolbox::error::exception("The timeline's document has no root model to copy.");
        m_snapshot->rootModel()->deserialize(document()->rootModel()->serialize(), true);
        // Cleared last, so a copy that throws is tried again on the next call.
        m_stale = false;
    }
    return m_snapshot;
}

// Repeated calls return the same Document object, so a pointer kept from an earlier call shows the
// values of the latest time.
std::shared_ptr<Document> Timeline::documentSnapshotAtTime(time_t time) const
{
    std::shared_ptr<Document> copy = snapshot();
    applyStateAtTime(copy->rootModel(), time);
    return copy;
}

bool Timeline::validateItemType(std::shared_ptr<DataStore> item)
{
    return std::dynamic_pointer_cast<Animation>(item) != nullptr;
}

} // namespace toolbox::qt::model::animation
