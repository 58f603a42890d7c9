#pragma once

#include <QPointer>
#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>

namespace toolbox::qt::model {

class DataStore;
class Document;
struct access_point;

// One recorded change of a model tree. The command finds its attribute again through the
// topmost model and the key path each time it runs, so it survives models on the way being
// rebuilt. It holds the topmost model weakly: when that model or its document is gone, or the
// path no longer resolves, undo/redo raises an error event (show + warning) and skips this command; the rest
// of its group still runs. The first redo() after the push does nothing: the change is already
// stored when the command is made.
class CommandModel : public QUndoCommand
{
public:
    CommandModel(const QString& text, DataStore* model, const QString& keyPath);
    ~CommandModel() override;

    void undo() override;
    void redo() override;

    bool canMerge() const { return mergeAllowed; }
    void setCanMerge(bool value) { mergeAllowed = value; }

    const QString& keyPath() const { return path; }
    // The topmost model, or null once it is gone.
    std::shared_ptr<DataStore> model() const { return target.lock(); }
    // Whether both commands were recorded on the same topmost model.
    bool sameModel(const CommandModel& other) const;

protected:
    virtual void apply() = 0;
    virtual void cancel() = 0;

    // Runs `change` on the resolved attribute with the document's undo recording off; failures
    // become error events.
    void runOnAttribute(const std::function<void(const access_point&)>& change);
    void runOnModel(const std::function<void(DataStore&)>& change);

private:
    std::weak_ptr<DataStore> target;
    // The model's document; a shared undo stack can outlive it while commands keep models alive.
    QPointer<Document> targetDocument;
    const DataStore* targetAddress = nullptr;
    QString path;
    bool mergeAllowed = false;
    bool skipFirstRedo = true;
};

} // namespace toolbox::qt::model
