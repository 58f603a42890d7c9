#pragma once

#include "toolbox/qt/ui/OperationResult.h"

#include <memory>

namespace app::editor {
class ProblemList;
}

namespace declarative {

// The result of a generation that threw nothing (saved or cancelled): a success that carries
// the run's problems. The worker fills the list; QML only ever sees copies of it.
class OperationResultEx : public toolbox::qt::ui::OperationResult
{
    Q_OBJECT
    // What the user is told before the problems, such as that a cancelled run wrote no file;
    // empty when there is nothing to tell.
    Q_PROPERTY(QString notice READ notice CONSTANT)
public:
    explicit OperationResultEx(std::shared_ptr<app::editor::ProblemList> problems, const QString& notice = QString());
    ~OperationResultEx() override;

    QString notice() const { return m_notice; }

    // A new copy of the problems, made on the calling thread and owned by QML.
    Q_INVOKABLE app::editor::ProblemList* problems() const;

private:
    std::shared_ptr<app::editor::ProblemList> m_problems;
    QString m_notice;
};

} // namespace declarative
