#pragma once

#include <QPointer>
#include <QString>
#include <QUndoStack>

namespace toolbox::qt::model {

// Keeps one undo macro open while it lives: opened by the maker, ended by the destructor when
// the stack still exists. Closing through the guard keeps a macro from staying open when an
// exception leaves the grouped work.
class grouper
{
public:
    // Opens a macro named `text` on `stack` (which must not be null).
    grouper(QUndoStack* stack, const QString& text);
    ~grouper();
    grouper(const grouper&) = delete;
    grouper& operator=(const grouper&) = delete;

private:
    QPointer<QUndoStack> stack;
};

} // namespace toolbox::qt::model
