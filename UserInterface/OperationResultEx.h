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
public:
    explicit OperationResultEx(std::shared_ptr<app::editor::ProblemList> problems);
    ~OperationResultEx() override;

    // A new copy of the problems, made on the calling thread and owned by QML.
    Q_INVOKABLE app::editor::ProblemList* problems() const;

private:
    std::shared_ptr<app::editor::ProblemList> m_problems;
};

} // namespace declarative
