#pragma once

#include "toolbox/qt/animation/KeyInterpolator.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QString>

#include <memory>

namespace toolbox::qt::model {
class Document;
}

namespace toolbox::qt::model::animation {

class Animation;

// A list of animations over the attributes of its document's model tree. For a given time it
// computes every animated value and can apply them to a copy of the document (the snapshot,
// made on first use and refreshed only after the document changed).
//
// The document class must have an invokable constructor taking one
// toolbox::qt::model::UndoStackPtr that makes its root, for the snapshot.
class Timeline : public SubmodelsList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Timeline(toolbox::qt::model::Document* document);
    ~Timeline() override;

    // The first animation of that key path, or null. QML receives it with C++ ownership.
    Q_INVOKABLE toolbox::qt::model::animation::Animation* animationForKey(QString keyPath);
    // The animation of that key path, made (without an undo command) with the first
    // interpolator registered for the attribute's type when there is none yet. Throws
    // toolbox::error::exception when no interpolator fits; key-path errors pass through.
    // QML receives it with C++ ownership.
    Q_INVOKABLE toolbox::qt::model::animation::Animation* addAnimation(QString keyPath);

    // Sets every animated attribute in `root`'s tree to its value at `time`. Start values
    // still come from the timeline's own document.
    void applyStateAtTime(std::shared_ptr<toolbox::qt::model::DataStore> root, time_t time) const;
    // A copy of the document, refreshed when the document changed since the last call.
    // Throws toolbox::error::exception (fatal) when the document class cannot be made again,
    // and (not fatal) when the document or its copy has no root model.
    std::shared_ptr<toolbox::qt::model::Document> snapshot() const;
    // The snapshot with the animated values at `time` applied.
    std::shared_ptr<toolbox::qt::model::Document> documentSnapshotAtTime(time_t time) const;

    bool validateItemType(std::shared_ptr<DataStore> item) override;

private:
    Animation* findAnimation(const QString& keyPath);

    mutable std::shared_ptr<toolbox::qt::model::Document> m_snapshot;
    mutable bool m_stale = true;
};

using TimelinePtr = std::shared_ptr<Timeline>;
using TimelineConstPtr = std::shared_ptr<const Timeline>;

} // namespace toolbox::qt::model::animation

Q_DECLARE_METATYPE(toolbox::qt::model::animation::TimelinePtr)
Q_DECLARE_METATYPE(toolbox::qt::model::animation::TimelineConstPtr)
